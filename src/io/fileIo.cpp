#include "io/fileIo.h"

#include "base/mossfenError.h"
#include "base/qtSize.h"
#include "base/utf8.h"
#include "io/nativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

// Names for new temporary files: hidden, short, never ending in ".json".
// Each takes a random part drawn once and a counter, so that many files
// cost one draw; a name taken meanwhile leads to a new draw.
class TemporaryNames {
public:
    TemporaryNames() { draw(); }
    QByteArray next() {
        QByteArray name = m_prefix;
        name += QByteArray::number(++m_count, 36);
        name += ".tmp";
        return name;
    }
    void draw() {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        m_prefix = ".mossfen-XXXXXXXXXX-";
        for (int i = 9; i < 19; ++i)
            m_prefix[i] = letters[QRandomGenerator::global()->bounded(36)];
        m_count = 0;
    }

private:
    QByteArray m_prefix;
    qint64 m_count = 0;
};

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
        temporary = names.next();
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

QByteArray readAll(const QString& path) {
    return nativeFile::readRegular(path);
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    const Descriptor folder(nativeFile::openFolder(target.path()));
    if (folder.get() < 0)
        fail(path, "write", errno);
    const int folderFd = folder.get();
    const QByteArray name = QFile::encodeName(target.fileName());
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
    // cannot be listed) each name is looked up on its own.
    try {
        QSet<QByteArray> names;
        for (const nativeFile::Entry& entry :
             nativeFile::entriesAt(m_state->folderFd.get(), folder))
            names.insert(entry.bytes);
        m_state->listing = std::move(names);
    } catch (const FileError&) {
        m_state->listing.reset();
    }
}

FolderWriter::~FolderWriter() {
    for (std::size_t i = m_state->renamed; i < m_state->staged.size(); ++i)
        ::unlinkat(m_state->folderFd.get(), m_state->staged[i].first.constData(), 0);
}

bool FolderWriter::exists(const QString& fileName) const {
    checkChildName(m_state->folder, fileName);
    m_state->lastName = QFile::encodeName(fileName);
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
    checkChildName(m_state->folder, fileName);
    QByteArray name = QFile::encodeName(fileName);
    // Nothing stood there a moment ago (no question came between): no need
    // to look again. After a question, look again.
    const std::optional<struct stat> existing = name == m_state->lastName && !m_state->lastEntry
                                                    ? std::nullopt
                                                    : entryAt(m_state->folderFd.get(), name);
    m_state->lastName.clear();
    // The path is only spelled out for an error.
    const auto path = [&] { return m_state->folder + QLatin1Char('/') + fileName; };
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
            fail(QDir(m_state->folder).filePath(QFile::decodeName(name)), "write", error);
        }
    }
    if (::fsync(m_state->folderFd.get()) != 0)
        fail(m_state->folder, "write into", errno);
}

void checkChildName(const QString& folder, const QString& fileName) {
    const bool drivePath = fileName.size() >= 2 && fileName.at(1) == QLatin1Char(':') &&
                           fileName.at(0).unicode() < 0x80 && fileName.at(0).isLetter();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0)) || drivePath) {
        throw UnsafePathError(
            QStringLiteral("The name '%1' does not name a file directly inside '%2'")
                .arg(fileName, folder));
    }
}

QString childPath(const QString& folder, const QString& fileName) {
    checkChildName(folder, fileName);
    return QDir(folder).filePath(fileName);
}

QString decodeUtf8(const QByteArray& bytes, const QString& what) {
    const qint64 invalid = utf8::firstInvalidByte(bytes.constData(), bytes.size());
    if (invalid >= 0) {
        throw EncodingError::invalidUtf8(
            what, static_cast<unsigned char>(bytes.at(static_cast<int>(invalid))), invalid);
    }
    return utf8::decodeKeepingMarks(bytes.constData(), intSize(bytes.size()));
}

} // namespace fileIo
