#include "io/nativeFile.h"

#include "base/mossfenError.h"
#include "base/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nativeFile {

namespace {

constexpr ushort firstKeptByte = 0xDC80;

bool isKeptByte(QChar c) {
    return c.unicode() >= firstKeptByte && c.unicode() <= firstKeptByte + 0x7F;
}

} // namespace

QString decodeName(const char* bytes, qint64 size) {
    QString name;
    qint64 start = 0;
    while (start < size) {
        const qint64 invalid = utf8::firstInvalidByte(bytes + start, size - start);
        const qint64 validSize = invalid < 0 ? size - start : invalid;
        name += QString::fromUtf8(bytes + start, qtSize(validSize, "A name"));
        if (invalid < 0)
            break;
        start += validSize;
        name += QChar(
            static_cast<ushort>(firstKeptByte - 0x80 + static_cast<unsigned char>(bytes[start])));
        ++start;
    }
    return name;
}

bool hasUndecodableBytes(const QString& name) {
    for (const QChar c : name) {
        if (isKeptByte(c))
            return true;
    }
    return false;
}

QByteArray encodeName(const QString& path) {
    if (!hasUndecodableBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    int start = 0;
    for (int i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isKeptByte(path.at(i)))
            continue;
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        if (i < path.size())
            bytes += static_cast<char>(path.at(i).unicode() - firstKeptByte + 0x80);
        start = i + 1;
    }
    return bytes;
}

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

namespace {

// The reasons a non-regular file is refused with.
QString notRegularReason(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? QStringLiteral("Is a directory")
                                   : QStringLiteral("Not a regular file");
}

} // namespace

QString notRegularFile(const QString& path) {
    struct stat status {};
    if (::stat(encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        return error == ENOENT || error == ENOTDIR || error == ELOOP ? systemReason(error)
                                                                     : QString();
    }
    return S_ISREG(status.st_mode) ? QString() : notRegularReason(status);
}

int openRegular(const QString& path, const QString& action) {
    return openRegularAt(
        AT_FDCWD, encodeName(path).constData(), [&] { return path; }, action);
}

int openRegularAt(int folderFd, const char* name, const std::function<QString()>& path,
                  const QString& action, qint64* size) {
    // What is not a regular file is refused before it is opened: opening a
    // device can have effects of its own, and opening a FIFO releases a
    // writer waiting on it.
    struct stat status {};
    if (::fstatat(folderFd, name, &status, 0) != 0) {
        const int error = errno;
        throw FileError(path(), action, error);
    }
    if (!S_ISREG(status.st_mode))
        throw FileError(path(), action, notRegularReason(status));
    // Something else may stand there by the time it is opened: O_NONBLOCK
    // and O_NOCTTY keep that open from waiting or taking a terminal, and
    // the type is checked again on what was opened.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw FileError(path(), action, error);
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw FileError(path(), action, notRegularReason(status));
    }
    if (size)
        *size = status.st_size;
    return fd;
}

namespace {

EntryKind kindOf(int folderFd, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat status {};
        if (::fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Other;
        type = S_ISREG(status.st_mode)   ? DT_REG
               : S_ISDIR(status.st_mode) ? DT_DIR
               : S_ISLNK(status.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
    }
    switch (type) {
    case DT_REG:
        return EntryKind::Regular;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    default:
        return EntryKind::Other;
    }
}

} // namespace

int openFolder(const QString& path) {
    return ::open(encodeName(path.isEmpty() ? QStringLiteral(".") : path).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

Folder::Folder(const QString& path, const QString& action) : m_path(path), m_fd(openFolder(path)) {
    if (m_fd < 0)
        throw FileError(path, action, errno);
}

Folder::~Folder() {
    ::close(m_fd);
}

bool Folder::linkLeadsToFolder(const Entry& link) const {
    struct stat status {};
    return ::fstatat(m_fd, link.bytes.constData(), &status, 0) == 0 && S_ISDIR(status.st_mode);
}

std::vector<Entry> Folder::entries() const {
    return entriesAt(m_fd, m_path);
}

std::vector<Entry> entriesAt(int folderFd, const QString& path) {
    // A descriptor of its own, so that the listing starts at the beginning
    // and the folder's own descriptor stays open after it.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        throw FileError(path, QStringLiteral("list"), errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        throw FileError(path, QStringLiteral("list"), error);
    }
    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const int size = qtSize(qint64(std::strlen(entry->d_name)), "A name");
        entries.push_back({QByteArray(entry->d_name, size), decodeName(entry->d_name, size),
                           kindOf(folderFd, *entry)});
    }
    if (const int error = errno; error != 0)
        throw FileError(path, QStringLiteral("list"), error);
    return entries;
}

std::vector<Entry> listFolder(const QString& path) {
    return Folder(path, QStringLiteral("list")).entries();
}

QStringList namesEndingWith(const QString& folder, const QString& ending) {
    QStringList names;
    for (const Entry& entry : listFolder(folder)) {
        if (entry.name.endsWith(ending))
            names.append(entry.name);
    }
    return names;
}

qint64 readUpTo(int fd, char* buffer, qint64 size, const std::function<QString()>& path) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t count = ::read(fd, buffer + got, static_cast<size_t>(size - got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            throw FileError(path(), QStringLiteral("read"), error);
        }
        if (count == 0)
            break;
        got += count;
    }
    return got;
}

void readRest(int fd, QByteArray& bytes, const std::function<QString()>& path, qint64 expected) {
    const auto tooLarge = [&] {
        return FileError(path(), QStringLiteral("read"), QStringLiteral("File too large"));
    };
    qint64 size = bytes.size();
    // One more byte than expected, so that the end is seen in one go; never
    // more than the largest size a QByteArray holds.
    qint64 capacity =
        std::min(std::max<qint64>(size + std::max<qint64>(expected, 0) + 1, 4096), largestQtSize);
    for (;;) {
        if (size == capacity) {
            if (capacity == largestQtSize) {
                char next = 0;
                if (readUpTo(fd, &next, 1, path) > 0)
                    throw tooLarge();
                break;
            }
            capacity = std::min(capacity * 2, largestQtSize);
        }
        bytes.resize(qtSize(capacity, "A file"));
        const qint64 count = readUpTo(fd, bytes.data() + size, capacity - size, path);
        size += count;
        if (size < capacity)
            break; // the end of the file
    }
    bytes.resize(qtSize(size, "A file"));
}

void makeFolderUnlessPresent(const QString& path) {
    if (::mkdir(encodeName(path).constData(), 0777) != 0 && errno != EEXIST)
        throw FileError(path, QStringLiteral("create"), errno);
}

bool isFolder(const QString& path) {
    struct stat status {};
    return ::stat(encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QByteArray readRegular(const QString& path) {
    const OpenFile file(path, QStringLiteral("read"));
    QByteArray bytes;
    readRest(
        file.fd(), bytes, [&] { return path; }, file.size());
    return bytes;
}

OpenFile::OpenFile(const QString& path, const QString& action)
    : OpenFile(
          AT_FDCWD, encodeName(path).constData(), [&] { return path; }, action) {}

OpenFile::OpenFile(int folderFd, const char* name, const std::function<QString()>& path,
                   const QString& action)
    : m_fd(openRegularAt(folderFd, name, path, action, &m_size)) {}

OpenFile::~OpenFile() {
    ::close(m_fd);
}

} // namespace nativeFile
