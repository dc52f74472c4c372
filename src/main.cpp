/*
 * Hands control to the editor and returns its result as exit status.
 */
#include "app/editorApp.h"

int main() {
    return editorApp::run();
}
