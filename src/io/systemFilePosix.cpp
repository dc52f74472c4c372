/*
 * Carries out file operations through Linux system calls, taking names relative to an open folder
 * descriptor wherever a name inside a folder is meant. An Error is an errno value, 0 for success,
 * and predicates such as notFound() sort those values into cases. Descriptors and statuses come
 * back through reference parameters, and the caller closes what it was given. makeGuard() and
 * holdAlone() meet over flock(): one keeps a guard file locked while a writer works, the other
 * succeeds only once that lock is gone.
 */
#include "io/systemFile.h"

#include "base/mossfenError.h"
#include "io/fileSystemType.h"
#include "io/nativeFile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

// The folder argument goes to openat(), fstatat() and the like unchanged, so the constant has to
// be the very value they take for the working folder.
static_assert(systemFile::workingFolder == AT_FDCWD, "the working folder is AT_FDCWD");

namespace systemFile {

namespace {

// To be called straight after the failing call, since a later call may overwrite errno.
Error lastError() {
    return errno;
}

// errno of a call that returned `result`.
Error check(int result) {
    return result == 0 ? 0 : lastError();
}

Kind kindOf(mode_t mode) {
    return S_ISREG(mode)   ? Kind::Regular
           : S_ISDIR(mode) ? Kind::Folder
           : S_ISLNK(mode) ? Kind::Link
                           : Kind::Other;
}

void fill(const struct stat& info, Status& status) {
    status.kind = kindOf(info.st_mode);
    status.device = static_cast<std::uint64_t>(info.st_dev);
    status.id = static_cast<std::uint64_t>(info.st_ino);
    status.size = static_cast<qint64>(info.st_size);
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type: 0100644
    // becomes 0644.
    status.mode = info.st_mode & 07777;
    status.ownedByUser = info.st_uid == ::geteuid();
}

// Takes an advisory lock on `fd`; waits for it unless `wait` is false.
Error lock(int fd, bool wait) {
    while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        // A signal only interrupts the wait, so the lock is asked for again. With LOCK_NB, a lock
        // held elsewhere ends the loop with EWOULDBLOCK.
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Whether `error` from flock() says that the file system keeps no locks (a
// network file system without its lock service, ...), rather than that
// another holds the lock.
bool locksUnsupported(Error error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EINVAL;
}

} // namespace

QString reason(Error error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool alreadyExists(Error error) {
    return error == EEXIST;
}

bool notFound(Error error) {
    // ENOTDIR means a file stands where the path needs a folder. ELOOP comes from links that go in
    // circles, and also from an O_NOFOLLOW open of a name that is a link, as in holdAlone().
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

bool pathTooLong(Error error) {
    return error == ENAMETOOLONG;
}

Error noProgress() {
    return EIO;
}

Error isAFolder() {
    return EISDIR;
}

Error tooManyNames() {
    return EEXIST;
}

bool namesIgnoreCase() {
    return false;
}

Error statusAt(int folder, const char* name, bool followLinks, Status& status) {
    struct stat info {};
    if (::fstatat(folder, name, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    fill(info, status);
    return 0;
}

Error statusOf(int fd, Status& status) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return lastError();
    fill(info, status);
    return 0;
}

Error openForReading(int folder, const char* name, int& fd) {
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd < 0 ? lastError() : 0;
}

Error openFolder(const QString& path, int& fd) {
    fd = ::open(nativeFile::encodeName(path.isEmpty() ? QStringLiteral(".") : path).constData(),
                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? lastError() : 0;
}

Error readSome(int fd, char* buffer, qint64 size, qint64& got) {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, static_cast<size_t>(size));
        if (count >= 0) {
            // May be less than `size`; 0 means the end of the file when `size` is not 0.
            got = count;
            return 0;
        }
        if (errno != EINTR)
            return lastError();
    }
}

Error close(int fd) {
    // Not repeated on EINTR: Linux has already freed the descriptor, and a second close could hit
    // one that another thread has just been given.
    return check(::close(fd));
}

Error list(int folder, std::vector<Listed>& entries) {
    // A descriptor of its own, so that the listing starts at the beginning
    // and the folder's own descriptor stays open after it.
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return lastError();
    // On success the stream owns listFd and closedir() closes it. On failure the descriptor is
    // still ours, and the null pointer runs no deleter.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd), ::closedir);
    if (!dir) {
        // Saved first, because close() may change errno.
        const Error error = lastError();
        ::close(listFd);
        return error;
    }
    for (;;) {
        // readdir() returns null both at the end and on failure; only an errno cleared beforehand
        // tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        Kind kind = entry->d_type == DT_REG   ? Kind::Regular
                    : entry->d_type == DT_DIR ? Kind::Folder
                    : entry->d_type == DT_LNK ? Kind::Link
                                              : Kind::Other;
        // Some file systems don't report the type in the listing, so the entry itself is asked,
        // without following a link. One that has vanished since counts as Other.
        if (entry->d_type == DT_UNKNOWN) {
            Status status;
            kind = statusAt(folder, entry->d_name, false, status) == 0 ? status.kind : Kind::Other;
        }
        const int size = qtSize(qint64(std::strlen(entry->d_name)), "A name");
        entries.push_back({QByteArray(entry->d_name, size), kind});
    }
    // Still the errno of the last readdir(): 0 at the end of the folder. The value is taken before
    // `dir` is destroyed, so closedir() can't alter it. After an error, `entries` keeps what was
    // read so far.
    return errno;
}

Error makeFolder(const QString& path) {
    // The umask takes bits away from 0777. Missing parent folders are not made: that fails with
    // ENOENT.
    return check(::mkdir(nativeFile::encodeName(path).constData(), 0777));
}

Error createNew(int folder, const char* name, unsigned mode, int& fd) {
    // O_EXCL fails with EEXIST on an entry of any kind, a dangling link included. The umask may
    // reduce `mode`; setMode() is not subject to it.
    fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
    return fd < 0 ? lastError() : 0;
}

Error writeAll(int fd, const char* data, qint64 size) {
    // write() may take only a part: of 10 bytes it may accept 4, and the next round offers the
    // remaining 6 from data + 4.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        // Without this, a call that keeps accepting nothing would loop forever.
        if (written == 0)
            return noProgress();
        data += written;
        size -= written;
    }
    return 0;
}

Error setMode(int fd, unsigned mode) {
    return check(::fchmod(fd, static_cast<mode_t>(mode)));
}

Error syncFile(int fd) {
    // Flushes the contents and the metadata needed to read them back, such as a new size, but not
    // necessarily the timestamps.
    return check(::fdatasync(fd));
}

bool oneSyncCovers(int folder) {
    struct statfs info {};
    // A folder that can't be queried counts as not covered, the answer that promises less.
    if (::fstatfs(folder, &info) != 0)
        return false;
    // The types are 32-bit numbers, whatever the width of f_type.
    return fileSystemType::oneSyncCovers(static_cast<std::uint32_t>(info.f_type));
}

Error syncFileSystem(int folder) {
    return check(::syncfs(folder));
}

Error syncFolder(int folder) {
    // Makes changes to the folder's entries durable, such as a rename; syncing the file alone
    // doesn't ensure that.
    return check(::fsync(folder));
}

Error renameAt(int folder, const char* from, const char* to) {
    // An existing `to` is replaced in one step: others see either the old file or the new one,
    // never a gap.
    return check(::renameat(folder, from, folder, to));
}

Error removeAt(int folder, const char* name) {
    // With no AT_REMOVEDIR flag a folder is refused, and a link is removed itself, not its target.
    return check(::unlinkat(folder, name, 0));
}

// Here a rename succeeds even over a file that another program holds open, so there is nothing to
// try out beforehand.
Error replaceable(int, const char*) {
    return 0;
}

bool inUse(Error) {
    return false;
}

// Creation and locking are two steps, and a cleaner may lock the file between them. Hence the
// waiting lock, and hence the caller must check afterwards that the name still leads to `fd`.
Error makeGuard(int folder, const char* name, int& fd) {
    fd = ::openat(folder, name, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    // Where the file system keeps no locks, the names are written all the
    // same; the clean-up then cannot prove any of them stale and leaves them.
    if (const Error error = lock(fd, true); error && !locksUnsupported(error)) {
        ::unlinkat(folder, name, 0);
        ::close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

void releaseGuard(int folder, const char* name, int fd) {
    // Removed while still locked, so that no cleaner takes it meanwhile.
    ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Doesn't wait: a guard locked by its writer gives an error at once. Unlike in makeGuard(),
// missing lock support is an error too, since then nothing shows that the writer is gone.
Error holdAlone(int folder, const char* name, int& fd) {
    fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    if (const Error error = lock(fd, false)) {
        ::close(fd);
        fd = -1;
        return error;
    }
    return 0;
}

Error removeHeldGuard(int folder, const char* name, int) {
    // Removes the name while the caller's descriptor still holds the lock; closing that descriptor
    // stays with the caller.
    return removeAt(folder, name);
}

} // namespace systemFile
