#pragma once

namespace editorApp {

// The program entry's steps, each under the guard: a closed standard output
// made harmless (SIGPIPE ignored), the application object, then
// runMainWindow(). Returns the exit status.
int run();

// With an application object in place: builds the main window, sets its
// title and the application icon, shows it, gives it the focus and runs the
// event loop. Returns 0 once the window was closed, 1 when the window could
// not be built (the error is reported first and the window never shown).
int runMainWindow();

// The title the entry point gives the main window. The version comes from
// the project's one version number (CMakeLists.txt).
inline const char* title() {
    return "Mossfen Config Editor v" MOSSFEN_VERSION " - by Quillard";
}

} // namespace editorApp
