#pragma once

#include <QStringList>

// While an object of this class lives, the calls of this process that make
// files durable or put them in place are recorded in the order they are
// made, each as a line: "fdatasync <name>" and "fsync <name>" with the name
// of the file or folder synced (its last path element), "syncfs",
// "rename <from> <to>". Linked into the tests that need it: their own
// fdatasync(), fsync(), syncfs() and renameat() stand in for the C
// library's and pass every call on to the system. Not on Windows.
#ifndef _WIN32
class SyncCalls {
public:
    SyncCalls();
    ~SyncCalls();
    SyncCalls(const SyncCalls&) = delete;
    SyncCalls& operator=(const SyncCalls&) = delete;

    QStringList calls() const;
};

// While an object of this class lives, every unlinkat() of this process
// that would remove a file whose name starts with `prefix` fails with
// `error` instead, as in a folder that may not be written.
class RemovalsFail {
public:
    RemovalsFail(const char* prefix, int error);
    ~RemovalsFail();
    RemovalsFail(const RemovalsFail&) = delete;
    RemovalsFail& operator=(const RemovalsFail&) = delete;
};
#endif
