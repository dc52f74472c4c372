#pragma once

#include <QByteArray>
#include <QString>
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
// ended without removing it (see staleTemporaries).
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

    // Whether `name` is of the form of a temporary file's name.
    static bool isTemporary(const QByteArray& name);
    // The name of the guard of the temporary file `name` (its own name when
    // it is a guard); empty for a name of any other form.
    static QByteArray guardOf(const QByteArray& name);

private:
    // Draws a random part whose guard can be made, makes it and locks it.
    int guard();

    int m_dirFd = -1;
    std::vector<std::pair<int, QByteArray>> m_guards; // descriptor, name
    QByteArray m_prefix;
    qint64 m_count = 0;
    bool m_guarded = false;
};
