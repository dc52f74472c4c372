#include "io/fileIo.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "io/childName.h"
#include "io/nativeFile.h"

#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& path, const char* action, int error) {
    throw FileError(path, QString::fromLatin1(action), error);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now; returns 0 or the error of close().
    int close() {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

// Writes all of `bytes`; returns 0 or the system's error. A write that stops
// short is tried again, so the error is the one that stopped it.
int writeFully(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// The names of temporary files: ".mossfen-", 10 random letters or digits,
// "-", a counter in base 36, ".tmp". The counter 0 names the guard of the
// names that share the random part (see TemporaryNames).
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

// Names for new temporary files in one folder: hidden, short, never ending
// in ".json". Each takes a random part drawn once and a counter, so that
// many files cost one draw; a name taken meanwhile leads to a new draw.
//
// Before the first name of a draw, its guard file is made and locked
// (flock), and it stays locked until these names are done with: a
// temporary file whose guard is locked belongs to a writer still at work
// (in this process or another), one whose guard is not to a writer that
// ended without removing it (see removeStaleTemporaries).
class TemporaryNames {
public:
    TemporaryNames() = default;
    ~TemporaryNames() { release(); }
    TemporaryNames(const TemporaryNames&) = delete;
    TemporaryNames& operator=(const TemporaryNames&) = delete;

    // A new name in the folder `dirFd` (always the same folder), its guard
    // made first. Returns 0 or the system's error.
    int next(int dirFd, QByteArray& name) {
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
    // The next name takes a new random part.
    void draw() { m_guarded = false; }
    // Every file of these names is renamed or removed by now: the guards
    // go. A further name makes a guard anew.
    void release() {
        for (const auto& [fd, name] : m_guards) {
            ::unlinkat(m_dirFd, name.constData(), 0);
            ::close(fd);
        }
        m_guards.clear();
        m_guarded = false;
    }

private:
    // Draws a random part whose guard can be made, makes it and locks it.
    int guard() {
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

    int m_dirFd = -1;
    std::vector<std::pair<int, QByteArray>> m_guards; // descriptor, name
    QByteArray m_prefix;
    qint64 m_count = 0;
    bool m_guarded = false;
};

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
// writer is gone (see removeStaleTemporaries).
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

// The entries of the folder `dirFd`, with what killed writers left among
// them removed (removeStaleAt). Nothing when the folder cannot be listed
// (one may write into a folder without the right to list it): the clean-up
// needs the listing, the write goes on without it.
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

// What stands at `name` in the folder `dirFd` (not following a link).
std::optional<struct stat> entryAt(int dirFd, const QByteArray& name) {
    struct stat info {};
    if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

// A new file with `bytes` under a name from `names` in the folder `dirFd`,
// meant to replace a file there, where `existing` stands; `path()` names the
// target in errors. The new file takes the permissions of a regular file it
// replaces. Returns the temporary name.
template <typename Path>
QByteArray writeTemporary(int dirFd, const std::optional<struct stat>& existing, const Path& path,
                          const QByteArray& bytes, bool syncNow, TemporaryNames& names) {
    mode_t mode = 0666;
    bool keepMode = false;
    if (existing) {
        if (S_ISDIR(existing->st_mode))
            fail(path(), "write", EISDIR);
        if (S_ISREG(existing->st_mode)) {
            mode = existing->st_mode & 07777;
            keepMode = true;
        }
    }
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        if (attempt > 0)
            names.draw();
        if (const int error = names.next(dirFd, temporary))
            fail(path(), "write", error);
        file.reset(::openat(dirFd, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            keepMode ? 0600 : mode));
        if (file.get() < 0 && errno != EEXIST)
            fail(path(), "write", errno);
    }
    if (file.get() < 0)
        fail(path(), "write", EEXIST);
    int error = writeFully(file.get(), bytes.constData(), bytes.size());
    if (!error && keepMode && ::fchmod(file.get(), mode) != 0)
        error = errno;
    if (!error && syncNow && ::fdatasync(file.get()) != 0)
        error = errno;
    const int closeError = file.close();
    if (!error)
        error = closeError;
    if (error) {
        ::unlinkat(dirFd, temporary.constData(), 0);
        fail(path(), "write", error);
    }
    return temporary;
}

} // namespace

namespace fileIo {

void writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    const Descriptor folder(nativeFile::openFolder(target.path()));
    if (folder.get() < 0)
        fail(path, "write", errno);
    const int folderFd = folder.get();
    // What a writer killed here before left behind goes first, as before
    // every export.
    cleanedListing(folderFd, target.path());
    const QByteArray name = nativeFile::encodeName(target.fileName());
    TemporaryNames names;
    const QByteArray temporary = writeTemporary(
        folderFd, entryAt(folderFd, name), [&] { return path; }, bytes, true, names);
    if (::renameat(folderFd, temporary.constData(), folderFd, name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folderFd, temporary.constData(), 0);
        fail(path, "write", error);
    }
    if (::fsync(folderFd) != 0)
        fail(path, "write", errno);
}

void removeStaleTemporaries(const QString& folder) {
    const nativeFile::Folder opened(folder, QStringLiteral("list"));
    removeStaleAt(opened.fd(), folder, opened.entries());
}

struct FolderWriter::State {
    QString folder;
    Descriptor folderFd;
    // The names in the folder when the writer began, while nothing may have
    // changed it since (see recheck()).
    std::optional<QSet<QByteArray>> listing;
    TemporaryNames names;
    // What exists() last found.
    QByteArray lastName;
    std::optional<struct stat> lastEntry;
    // Staged files not yet renamed: temporary name, final name.
    std::vector<std::pair<QByteArray, QByteArray>> staged;
    std::size_t renamed = 0;
};

FolderWriter::FolderWriter(const QString& folder) : m_state(std::make_unique<State>()) {
    m_state->folder = folder;
    m_state->folderFd.reset(nativeFile::openFolder(folder));
    if (m_state->folderFd.get() < 0)
        fail(folder, "write into", errno);
    // One listing answers exists() for every name; without it (the folder
    // cannot be listed) each name is looked up on its own. What a writer
    // that crashed left in the folder goes first.
    const std::optional<std::vector<nativeFile::Entry>> entries =
        cleanedListing(m_state->folderFd.get(), folder);
    if (!entries)
        return;
    QSet<QByteArray> names;
    for (const nativeFile::Entry& entry : *entries) {
        if (temporaryPrefix(entry.bytes).isEmpty())
            names.insert(entry.bytes);
    }
    m_state->listing = std::move(names);
}

FolderWriter::~FolderWriter() {
    for (std::size_t i = m_state->renamed; i < m_state->staged.size(); ++i)
        ::unlinkat(m_state->folderFd.get(), m_state->staged[i].first.constData(), 0);
}

bool FolderWriter::exists(const QString& fileName) const {
    childName::check(m_state->folder, fileName);
    m_state->lastName = nativeFile::encodeName(fileName);
    if (m_state->listing && !m_state->listing->contains(m_state->lastName))
        m_state->lastEntry.reset();
    else
        m_state->lastEntry = entryAt(m_state->folderFd.get(), m_state->lastName);
    return m_state->lastEntry.has_value();
}

void FolderWriter::recheck() {
    m_state->listing.reset();
}

void FolderWriter::stage(const QString& fileName, const QByteArray& bytes) {
    childName::check(m_state->folder, fileName);
    QByteArray name = nativeFile::encodeName(fileName);
    // Nothing stood there a moment ago (no question came between): no need
    // to look again. After a question, look again.
    const std::optional<struct stat> existing = name == m_state->lastName && !m_state->lastEntry
                                                    ? std::nullopt
                                                    : entryAt(m_state->folderFd.get(), name);
    m_state->lastName.clear();
    // The path is only spelled out for an error.
    const auto path = [&] { return nativeFile::joinPath(m_state->folder, fileName); };
    // Room first, so that a temporary file once written is always known.
    if (m_state->staged.size() == m_state->staged.capacity())
        m_state->staged.reserve(2 * m_state->staged.size() + 16);
    m_state->staged.emplace_back(
        writeTemporary(m_state->folderFd.get(), existing, path, bytes, false, m_state->names),
        std::move(name));
}

void FolderWriter::commit() {
    if (m_state->renamed == m_state->staged.size())
        return;
    // Every byte on the disk before any name changes, then the names.
    if (::syncfs(m_state->folderFd.get()) != 0)
        fail(m_state->folder, "write into", errno);
    for (; m_state->renamed < m_state->staged.size(); ++m_state->renamed) {
        const auto& [temporary, name] = m_state->staged[m_state->renamed];
        if (::renameat(m_state->folderFd.get(), temporary.constData(), m_state->folderFd.get(),
                       name.constData()) != 0) {
            const int error = errno;
            fail(nativeFile::joinPath(m_state->folder,
                                      nativeFile::decodeName(name.constData(), name.size())),
                 "write", error);
        }
    }
    m_state->names.release();
    if (::fsync(m_state->folderFd.get()) != 0)
        fail(m_state->folder, "write into", errno);
}

QString decodeUtf8(const QByteArray& bytes, const QString& what) {
    const qint64 invalid = utf8::firstInvalidByte(bytes.constData(), bytes.size());
    if (invalid >= 0) {
        throw EncodingError::invalidUtf8(
            what, static_cast<unsigned char>(bytes.constData()[invalid]), invalid);
    }
    return utf8::decodeKeepingMarks(bytes.constData(), qtSize(bytes.size(), "The text"));
}

} // namespace fileIo
