/*
 * Puts its own functions before the C library's calls that sync, rename and remove files, so that
 * a test can read the order of syncs and renames and can make removals fail. The objects of the
 * two classes only switch shared state on and off; the replacements consult it and then enter the
 * kernel through syscall(), as a call by name would recurse.
 */
#include "syncCalls.h"

#ifndef _WIN32

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> recording{false};
QMutex callsMutex;
QStringList recorded;

std::atomic<int> removalError{0};
std::string removalPrefix;

// The last path element of what `fd` is open on.
QString nameOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length < 0)
        return QStringLiteral("?");
    // readlink() writes no terminating NUL, so the text is bounded by the length it returned.
    const QString path = QString::fromUtf8(target, static_cast<int>(length));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void record(const QString& call) {
    if (!recording.load())
        return;
    const QMutexLocker lock(&callsMutex);
    recorded.append(call);
}

const char* lastElement(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

// The executable's own calls come before the C library's.
extern "C" int fdatasync(int fd) {
    // Recorded before the system call, so that recording cannot change the errno it leaves; a sync
    // that fails is listed too.
    record(QStringLiteral("fdatasync ") + nameOf(fd));
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd) {
    record(QStringLiteral("fsync ") + nameOf(fd));
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int syncfs(int fd) noexcept {
    record(QStringLiteral("syncfs"));
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    record(QStringLiteral("rename %1 %2")
               .arg(QString::fromUtf8(lastElement(from)), QString::fromUtf8(lastElement(to))));
    // With flags of 0 renameat2 does what renameat does, which not every architecture has as a
    // system call.
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept {
    if (const int error = removalError.load()) {
        // With the prefix "staged" both "staged0.json" and "/tmp/staged0.json" are refused.
        if (std::strncmp(lastElement(path), removalPrefix.c_str(), removalPrefix.size()) == 0) {
            errno = error;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

SyncCalls::SyncCalls() {
    const QMutexLocker lock(&callsMutex);
    recorded.clear();
    recording.store(true);
}

SyncCalls::~SyncCalls() {
    recording.store(false);
}

QStringList SyncCalls::calls() const {
    const QMutexLocker lock(&callsMutex);
    return recorded;
}

RemovalsFail::RemovalsFail(const char* prefix, int error) {
    // Stored before the error, because a nonzero error is what makes unlinkat() read the prefix.
    removalPrefix = prefix;
    removalError.store(error);
}

RemovalsFail::~RemovalsFail() {
    removalError.store(0);
}

#endif
