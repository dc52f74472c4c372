#pragma once

#include "io/nativeFile.h"

#include <QString>
#include <optional>
#include <vector>

// The clean-up of what writers of the editor left behind when they ended
// without cleaning up (killed, crashed): their temporary files
// (TemporaryNames).
namespace staleTemporaries {

// Removes from `folder` the temporary files that writers of the editor left
// behind: only regular files of this user whose whole name is one the
// editor makes, only groups of names whose guard file proves the writer
// gone (each writer makes a guard before any other file of its names,
// holds it while it writes and removes it last), every name taken relative
// to the opened folder. Nothing else is opened or removed: a link, a FIFO,
// a device or a folder of such a name, another user's files, a look-alike
// without its guard, and the files of a writer still at work, in this
// process or another. Where the file system keeps no locks, nothing can be
// proved stale and everything is left. FileError ("list") naming the
// folder when it cannot be listed; ("clean up") naming the folder and the
// system's reason, with the temporary file's name beside them, when a file
// of the editor's cannot be removed.
void remove(const QString& folder);

// The entries of the folder open at `dirFd`, named `folder` in errors, with
// what killed writers left among them removed (remove). Nothing when the
// folder cannot be listed (one may write into a folder without the right
// to list it): the clean-up needs the listing, a write goes on without it.
// A file that cannot be removed throws FileError ("write into") naming the
// folder, as remove() does.
std::optional<std::vector<nativeFile::Entry>> cleanedListing(int dirFd, const QString& folder);

// Whether the file open at `fd` is the one that stands at `name` in the
// folder `folder` (not following a link): the name was not removed or
// replaced since the file was opened.
bool stillNamed(int folder, const char* name, int fd);

} // namespace staleTemporaries
