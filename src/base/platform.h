#pragma once

// What the editor asks of the platform it runs on, besides its files (which
// the io layer serves): one implementation per platform, platformPosix.cpp
// and platformWindows.cpp, and no other question of which platform it is.
namespace platform {

// Makes a write to a pipe whose reader is gone fail with an error instead
// of ending the process (POSIX's SIGPIPE; Windows has no such signal).
void ignoreBrokenPipes();

// Whether the user has a POSIX shell to run a command in (sh with sed, grep
// and head), rather than only a text editor (Windows).
bool hasPosixShell();

} // namespace platform
