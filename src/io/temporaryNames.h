#pragma once

#include "io/nativeFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// Names for new temporary files in one folder: hidden, short, never ending
// in ".json": ".mossfen-", 10 random letters or digits, "-", a counter in
// base 36, ".tmp". Each draw takes a random part once and a counter, so
// that many files cost one draw; a name taken meanwhile leads to a new
// draw.
//
// Before the first name of a draw, its guard file (the counter 0) is made
// and held (locked with flock; on Windows, kept open without sharing), and
// it stays held until these names are done with:
// a temporary file whose guard is locked belongs to a writer still at work
// (in this process or another), one whose guard is not to a writer that
// ended without removing it (see temporaryNames::removeStale).
class TemporaryNames {
public:
    TemporaryNames() = default;
    ~TemporaryNames() { release(); }
    TemporaryNames(const TemporaryNames&) = delete;
    TemporaryNames& operator=(const TemporaryNames&) = delete;

    // A new name in the folder `dirFd` (always the same folder), its guard
    // made first. Returns 0 or the system's error.
    int next(int dirFd, QByteArray& name);
    // The next name takes a new random part.
    void draw() { m_guarded = false; }
    // Every file of these names is renamed or removed by now: the guards
    // go. A further name makes a guard anew.
    void release();

private:
    // Draws a random part whose guard can be made, makes it and locks it.
    int guard();

    int m_dirFd = -1;
    std::vector<std::pair<int, QByteArray>> m_guards; // descriptor, name
    QByteArray m_prefix;
    qint64 m_count = 0;
    bool m_guarded = false;
};

// The clean-up of what writers of the editor left behind.
namespace temporaryNames {

// Whether `name` is of the form of a temporary file's name.
bool isTemporary(const QByteArray& name);

// Removes from `folder` the temporary files that writers of the editor left
// behind when they ended without cleaning up (killed, crashed): only
// regular files of this user whose whole name is one the editor makes, only
// groups of names whose guard file proves the writer gone (each writer
// makes a guard before any other file of its names, holds an advisory lock
// on it while it writes and removes it last), every name taken relative to
// the opened folder. Nothing else is opened or removed: a link, a FIFO, a
// device or a folder of such a name, another user's files, a look-alike
// without its guard, and the files of a writer still at work, in this
// process or another. Where the file system keeps no locks, nothing can be
// proved stale and everything is left. FileError ("list") naming the folder
// when it cannot be listed; ("clean up") naming the folder and the system's
// reason, with the temporary file's name beside them, when a file of the
// editor's cannot be removed.
void removeStale(const QString& folder);

// The entries of the folder open at `dirFd`, named `folder` in errors, with
// what killed writers left among them removed (removeStale). Nothing when
// the folder cannot be listed (one may write into a folder without the
// right to list it): the clean-up needs the listing, a write goes on
// without it. A file that cannot be removed throws FileError ("write
// into") naming the folder, as removeStale does.
std::optional<std::vector<nativeFile::Entry>> cleanedListing(int dirFd, const QString& folder);

} // namespace temporaryNames
