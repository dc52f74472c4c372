#include "editorApp.h"

int main() {
    return runEditor();
}
