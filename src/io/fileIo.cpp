#include "io/fileIo.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "io/childName.h"
#include "io/descriptor.h"
#include "io/nativeFile.h"
#include "io/temporaryNames.h"

#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& path, const char* action, int error) {
    throw FileError(path, QString::fromLatin1(action), error);
}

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
    temporaryNames::cleanedListing(folderFd, target.path());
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
        temporaryNames::cleanedListing(m_state->folderFd.get(), folder);
    if (!entries)
        return;
    QSet<QByteArray> names;
    for (const nativeFile::Entry& entry : *entries) {
        if (!temporaryNames::isTemporary(entry.bytes))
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
