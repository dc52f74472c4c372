#include "app/editorApp.h"

int main() {
    return runEditor();
}
