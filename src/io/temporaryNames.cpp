#include "io/temporaryNames.h"

#include "base/mossfenError.h"
#include "io/descriptor.h"

#include <QMap>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString& path, const char* action, int error) {
    throw FileError(path, QString::fromLatin1(action), error);
}

// The parts of the temporary names (see TemporaryNames).
constexpr char temporaryStart[] = ".mossfen-";
constexpr int temporaryStartLength = sizeof temporaryStart - 1;
constexpr int temporaryRandomLength = 10;
constexpr int temporaryPrefixLength = temporaryStartLength + temporaryRandomLength + 1;
constexpr char temporaryEnd[] = ".tmp";
constexpr int temporaryEndLength = sizeof temporaryEnd - 1;

// The random part and its "-" of a temporary file's name, or an empty
// text for a name of any other form.
QByteArray temporaryPrefix(const QByteArray& name) {
    const auto lettersOrDigits = [&name](qsizetype from, qsizetype to) {
        return std::all_of(name.cbegin() + from, name.cbegin() + to,
                           [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
    };
    const qsizetype counterEnd = name.size() - temporaryEndLength;
    if (!name.startsWith(temporaryStart) || !name.endsWith(temporaryEnd) ||
        counterEnd <= temporaryPrefixLength || name.at(temporaryPrefixLength - 1) != '-' ||
        !lettersOrDigits(temporaryStartLength, temporaryPrefixLength - 1) ||
        !lettersOrDigits(temporaryPrefixLength, counterEnd))
        return QByteArray();
    return name.left(temporaryPrefixLength);
}

QByteArray guardName(const QByteArray& prefix) {
    return prefix + '0' + temporaryEnd;
}

// Whether the descriptor `fd` is the file that stands at `name` in the
// folder `dirFd` (not following a link): the name was not removed or
// replaced since the file was opened.
bool stillNamed(int dirFd, const QByteArray& name, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Takes an advisory lock on `fd`; waits for it unless `wait` is false.
// Returns 0 or the system's error (EWOULDBLOCK: another holds it).
int lock(int fd, bool wait) {
    while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Whether `error` from flock() says that the file system keeps no locks (a
// network file system without its lock service, ...), rather than that
// another holds the lock.
bool locksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EINVAL;
}

// The regular file of this user that stands at `name` in the folder `dirFd`
// (a link is not followed), or nothing: what is not a regular file is never
// opened, and another user's file is not the clean-up's to touch.
std::optional<struct stat> ownRegularFile(int dirFd, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return std::nullopt;
    return info;
}

// Opens and locks the guard `guard` of a group of temporary files in the
// folder `dirFd` when that proves its writer gone: the guard is a regular
// file of this user, still at its name, and its lock is free. Anything
// else (a writer at work, a file system without locks, another user's
// files, something that is not a regular file) proves nothing.
bool lockStaleGuard(int dirFd, const QByteArray& guard, Descriptor& guardFd) {
    const std::optional<struct stat> named = ownRegularFile(dirFd, guard);
    if (!named)
        return false;
    guardFd.reset(::openat(dirFd, guard.constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    return guardFd.get() >= 0 && ::fstat(guardFd.get(), &opened) == 0 &&
           opened.st_dev == named->st_dev && opened.st_ino == named->st_ino &&
           lock(guardFd.get(), false) == 0 && stillNamed(dirFd, guard, guardFd.get());
}

// Removes the temporary files among `entries` of the folder `dirFd` whose
// writer is gone (see removeStale).
void removeStaleAt(int dirFd, const QString& folder,
                   const std::vector<nativeFile::Entry>& entries) {
    // The files of each random part, as the listing found them; only
    // regular files are the editor's, a link of such a name is left alone.
    QMap<QByteArray, QList<QByteArray>> groups;
    for (const nativeFile::Entry& entry : entries) {
        if (entry.kind != nativeFile::EntryKind::Regular)
            continue;
        const QByteArray prefix = temporaryPrefix(entry.bytes);
        if (!prefix.isEmpty())
            groups[prefix].append(entry.bytes);
    }
    const auto remove = [&](const QByteArray& name) {
        if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT) {
            const int error = errno;
            fail(
                nativeFile::joinPath(folder, nativeFile::decodeName(name.constData(), name.size())),
                "remove", error);
        }
    };
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // A writer makes its guard before any other file of its names and
        // removes it last, so a group without its guard is not the
        // editor's: a file of the user's own that merely looks alike.
        const QByteArray guard = guardName(group.key());
        Descriptor guardFd;
        if (!lockStaleGuard(dirFd, guard, guardFd))
            continue;
        // The writer is gone: its files are left over. A file renamed into
        // place meanwhile is no longer of these names.
        for (const QByteArray& name : group.value()) {
            if (name != guard && ownRegularFile(dirFd, name))
                remove(name);
        }
        remove(guard); // still locked here, so no writer takes it meanwhile
    }
}

} // namespace

int TemporaryNames::next(int dirFd, QByteArray& name) {
    m_dirFd = dirFd;
    if (!m_guarded) {
        if (const int error = guard())
            return error;
    }
    name = m_prefix;
    name += QByteArray::number(++m_count, 36);
    name += temporaryEnd;
    return 0;
}

void TemporaryNames::release() {
    for (const auto& [fd, name] : m_guards) {
        ::unlinkat(m_dirFd, name.constData(), 0);
        ::close(fd);
    }
    m_guards.clear();
    m_guarded = false;
}

int TemporaryNames::guard() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_prefix = temporaryStart;
        for (int i = 0; i < temporaryRandomLength; ++i)
            m_prefix += letters[QRandomGenerator::global()->bounded(36)];
        m_prefix += '-';
        const QByteArray name = guardName(m_prefix);
        const int fd = ::openat(m_dirFd, name.constData(),
                                O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        // Where the file system keeps no locks, the names are written
        // all the same; the clean-up then cannot prove any of them
        // stale and leaves them.
        if (const int error = lock(fd, true); error && !locksUnsupported(error)) {
            ::unlinkat(m_dirFd, name.constData(), 0);
            ::close(fd);
            return error;
        }
        // A cleaner that took the lock first, before it was taken here,
        // may have removed the new guard: then draw again.
        if (!stillNamed(m_dirFd, name, fd)) {
            ::close(fd);
            continue;
        }
        m_guards.emplace_back(fd, name);
        m_count = 0;
        m_guarded = true;
        return 0;
    }
    return EEXIST;
}

namespace temporaryNames {

bool isTemporary(const QByteArray& name) {
    return !temporaryPrefix(name).isEmpty();
}

void removeStale(const QString& folder) {
    const nativeFile::Folder opened(folder, QStringLiteral("list"));
    removeStaleAt(opened.fd(), folder, opened.entries());
}

std::optional<std::vector<nativeFile::Entry>> cleanedListing(int dirFd, const QString& folder) {
    std::vector<nativeFile::Entry> entries;
    try {
        entries = nativeFile::entriesAt(dirFd, folder);
    } catch (const FileError&) {
        return std::nullopt;
    }
    removeStaleAt(dirFd, folder, entries);
    return entries;
}

} // namespace temporaryNames
