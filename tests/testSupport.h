#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#ifdef _WIN32
// Windows limits no resource of a single process as setrlimit() does: the
// limits below are never set there, and the tests that need one skip.
using rlim_t = unsigned long long;
#else
#include <sys/resource.h>
#endif

// On Windows, skips the current test (the current row of a data-driven
// one), naming what it needs that Windows lacks; elsewhere does nothing.
#ifdef _WIN32
#define MOSSFEN_SKIP_ON_WINDOWS(reason) QSKIP(reason)
#else
#define MOSSFEN_SKIP_ON_WINDOWS(reason)                                                            \
    do {                                                                                           \
    } while (false)
#endif

// Runs the editor's code in a fresh temporary working directory (the cache
// folder, "vehicles.csv" and the icons are resolved against it) and goes
// back to the previous one when it ends.
class WorkingDirectory {
public:
    // With `withIcons`, copies the project's image/ folder into it.
    explicit WorkingDirectory(bool withIcons = true);
    ~WorkingDirectory();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Writes `bytes` to `path`, creating parent folders.
void writeFixture(const QString& path, const QByteArray& bytes);
QByteArray readFixture(const QString& path);

// `text` with each "\n" as the platform's native line break: the bytes of a
// cache or JSON file written on this platform.
QByteArray nativeLines(const QByteArray& text);

// Whether names that differ only in case name one file here (Windows).
bool namesIgnoreCase();

// `path` as the editor's errors show it: with the platform's own
// separators (backslashes on Windows).
QString shownPath(const QString& path);

// The system's words for a path that names nothing ("No such file or
// directory", Windows' own on Windows).
QString missingFileReason();

// Captures what the process writes to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    // Everything the program wrote so far (flushes stdout first), without the
    // test framework's own message lines.
    QByteArray text();
    QStringList lines();

private:
    int m_savedFd = -1;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The project's source folder (for the shipped icons).
QString projectSourceDir();

// Lowers this process's soft limit of `resource` (RLIMIT_...) while it lives;
// the previous limit comes back when it ends. Never set on Windows.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t limit);
    ~ResourceLimit();
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

    // Whether the limit holds: the system took it.
    bool isSet() const { return m_set; }
    rlim_t limit() const { return m_limit; }

protected:
    // Takes no limit yet: lower() sets it.
    explicit ResourceLimit(int resource) : m_resource(resource) {}
    void lower(rlim_t limit);

private:
    int m_resource;
#ifndef _WIN32
    rlimit m_saved{};
#endif
    rlim_t m_limit = 0;
    bool m_set = false;
};

// Keeps files of this process below `limit` bytes while it lives: a write
// past it is cut short and fails with "File too large" (the signal that
// would end the process is ignored).
class FileSizeLimit : public ResourceLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();

#ifndef _WIN32
private:
    void (*m_handler)(int) = nullptr;
#endif
};

// Lets this process use at most `room` bytes of address space beyond what
// it uses now while it lives: an allocation past that fails. Sets no limit
// when the address space in use cannot be read.
class AddressSpaceLimit : public ResourceLimit {
public:
    explicit AddressSpaceLimit(rlim_t room);
};

// The address space the process uses now, in bytes (0 when unknown).
rlim_t addressSpaceInUse();

// Whether the tests were built with AddressSanitizer or ThreadSanitizer,
// which reserve more address space than any AddressSpaceLimit leaves.
bool sanitizerReservesAddressSpace();

// Whether this process is the child run of a test function (see
// passesInChild).
bool isChildRun();

// Runs the current test function, with the current data row, again in a
// child process of this test executable, where isChildRun() is true, and
// tells whether it passed there; `log` gets what the child wrote. A crash,
// a signal or a limit that ends the child fails the test, not the suite;
// a limit set in the child never has to be lifted again. The child is
// started with QProcess: not for the tests run under ThreadSanitizer (see
// runShellScript).
bool passesInChild(QByteArray& log, int timeoutSeconds = 240);

// In a test function: in the parent, runs the function in a child process,
// checks that it passed there and returns; in the child, goes on.
#define MOSSFEN_RUN_IN_CHILD()                                                                     \
    do {                                                                                           \
        if (!isChildRun()) {                                                                       \
            QByteArray childLog;                                                                   \
            QVERIFY2(passesInChild(childLog), childLog.constData());                               \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// Runs `script` with "sh -c" in `workingDirectory` and waits for it; its
// exit status, or -1 when it could not be run or ended by a signal. Its
// output goes where this process's goes.
//
// Made with posix_spawn, not QProcess: Qt 6 starts a QProcess with a
// vfork-like clone (CLONE_VM) when it can, and ThreadSanitizer's clone
// interceptor then runs its after-fork code for the child in the parent's
// memory: from then on the test process counts as a child of a
// multi-threaded fork (its next thread ends it, "starting new threads after
// multi-threaded fork is not supported") and its main thread's accesses go
// unchecked. posix_spawn passes that interceptor by. On Windows, which has
// no "sh", always -1.
int runShellScript(const QString& script, const QString& workingDirectory);

// Puts at `path` what no read can take as a file: "fifo" a named pipe,
// "folder" a folder, "dangling" a symbolic link to nothing; "missing" leaves
// the path empty. False when that could not be made (or `kind` is unknown).
bool makeNonFile(const QString& path, const QString& kind);
// Why makeNonFile cannot make `kind` on this system (Windows has no named
// pipes in its file system, and its symbolic links need a privilege), for
// QSKIP; nullptr when it can.
const char* nonFileUnavailable(const QString& kind);

// A writer killed part-way: a child process stages `count` files
// ("staged<i>.json") in `folder` with fileIo::FolderWriter and is killed
// before it commits: a fork of the test ended with SIGKILL, or on Windows,
// which has no fork, stagingWriter.exe ended with TerminateProcess. False
// when the child could not be made, did not stage, or did not end so.
bool crashWhileStaging(const QString& folder, int count);

// Whether anything opened `path` (the file itself: a link to it is
// followed once, when the watch is set) while `action` ran. False also when
// the watch cannot be set; check watchable() first (false on Windows, which
// has no inotify).
bool openedWhile(const QString& path, const std::function<void()>& action);
bool watchable(const QString& path);

// Whether QFile::setPermissions can close a file or folder to its owner:
// POSIX permissions for a user other than the superuser, whom no permission
// stops. Not on Windows, where they set only the read-only attribute.
bool permissionsBindOwner();

// The names in `folder`, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);

// The folder `back` mounted at `front` through FUSE (bindfs, which passes
// every call through to `back`) while this object lives; both folders
// must exist, `front` empty. unavailable() tells why no mount could be
// made (no /dev/fuse, no bindfs, a mount refused; always on Windows).
class FuseMount {
public:
    FuseMount(const QString& back, const QString& front);
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Why there is no mount, for QSKIP; nullptr when `front` is mounted.
    const char* unavailable() const { return m_unavailable; }

private:
    QString m_front;
    const char* m_unavailable = nullptr;
};

// The type of the file system that holds `path` (statfs's f_type); 0 when
// it cannot be told, and on Windows.
unsigned fileSystemTypeOf(const QString& path);

// Holds the file `path` open as another program that reads it would, without
// sharing its deletion (on Windows a handle that shares reading alone, which
// keeps the file from being replaced or removed); elsewhere an open
// descriptor, which keeps nothing from happening to the file's name.
class HeldOpen {
public:
    explicit HeldOpen(const QString& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    // Lets go of the file `milliseconds` from now, from another thread.
    void letGoAfter(int milliseconds);

private:
    void letGo();

    std::atomic<qintptr> m_handle;
    std::thread m_letting;
};
