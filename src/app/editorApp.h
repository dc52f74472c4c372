#pragma once

// The program entry's steps: guarded construction of the application and
// the main window, title, icon, show, focus, event loop. Returns the exit
// status: 0 after the window was closed, 1 when the start failed.
int runEditor();

// The title the entry point gives the main window.
inline const char* editorTitle() {
    return "Mossfen Config Editor v1.2.0 - by Quillard";
}
