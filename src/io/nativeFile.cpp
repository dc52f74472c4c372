/*
 * Turns the bytes of names into text and back, and opens, lists and reads files through
 * systemFile, with system errors turned into FileError or a plain answer. Opening a regular file,
 * by path or in an open folder, ends in openRegularAt, which checks the type both before and after
 * the open. readRegular passes the descriptor and size it gets there to readRest, which fills its
 * buffer through readUpTo. Folder and OpenFile own their descriptors and close them when
 * destroyed.
 */
#include "io/nativeFile.h"

#include "base/mossfenError.h"
#include "base/utf8.h"

#include "io/systemFile.h"

#include <algorithm>
#include <utility>

namespace nativeFile {

namespace {

// A byte b is kept as 0xDC00 + b: 0x80 becomes U+DC80 and 0xFF becomes U+DCFF.
constexpr ushort firstKeptByte = 0xDC80;

bool isKeptByte(QChar c) {
    return c.unicode() >= firstKeptByte && c.unicode() <= firstKeptByte + 0x7F;
}

} // namespace

QString decodeName(const char* bytes, qint64 size) {
    QString name;
    qint64 start = 0;
    while (start < size) {
        // The offset counts from start and is negative when the rest is valid. For the bytes 61 FF
        // 62 the first round finds 1, appends "a" and U+DCFF, and the second round takes "b" and
        // stops.
        const qint64 invalid = utf8::firstInvalidByte(bytes + start, size - start);
        const qint64 validSize = invalid < 0 ? size - start : invalid;
        name += QString::fromUtf8(bytes + start, qtSize(validSize, "A name"));
        if (invalid < 0)
            break;
        start += validSize;
        name += QChar(
            static_cast<ushort>(firstKeptByte - 0x80 + static_cast<unsigned char>(bytes[start])));
        // Only the one bad byte is skipped, so a valid sequence right behind it is still decoded.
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
    // Kept bytes are lone surrogates, which toUtf8 cannot turn back, so the text is converted in
    // the stretches between them. The loop runs one step past the end to write the last stretch:
    // for "a", U+DCFF, "b", i = 1 writes 61 and FF, and i = 3 writes 62.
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
QString notRegularReason(const systemFile::Status& status) {
    return status.kind == systemFile::Kind::Folder ? QStringLiteral("Is a directory")
                                                   : QStringLiteral("Not a regular file");
}

} // namespace

QString notRegularFile(const QString& path) {
    systemFile::Status status;
    if (const systemFile::Error error = systemFile::statusAt(
            systemFile::workingFolder, encodeName(path).constData(), true, status)) {
        return systemFile::notFound(error) ? systemFile::reason(error) : QString();
    }
    return status.kind == systemFile::Kind::Regular ? QString() : notRegularReason(status);
}

int openRegular(const QString& path, const QString& action) {
    return openRegularAt(
        systemFile::workingFolder, encodeName(path).constData(), [&] { return path; }, action);
}

int openRegularAt(int folderFd, const char* name, const std::function<QString()>& path,
                  const QString& action, qint64* size) {
    // What is not a regular file is refused before it is opened: opening a
    // device can have effects of its own, and opening a FIFO releases a
    // writer waiting on it.
    systemFile::Status status;
    if (const systemFile::Error error = systemFile::statusAt(folderFd, name, true, status))
        systemFile::fail(path(), action, error);
    if (status.kind != systemFile::Kind::Regular)
        throw FileError(path(), action, notRegularReason(status));
    // Something else may stand there by the time it is opened: the open
    // neither waits nor takes a terminal, and the type is checked again on
    // what was opened.
    int fd = -1;
    if (const systemFile::Error error = systemFile::openForReading(folderFd, name, fd))
        systemFile::fail(path(), action, error);
    if (systemFile::statusOf(fd, status) != 0 || status.kind != systemFile::Kind::Regular) {
        // Nothing owns the descriptor yet, so it must be closed before the throw or it would leak.
        systemFile::close(fd);
        throw FileError(path(), action, notRegularReason(status));
    }
    // status was filled again from the descriptor, so this is the size of the file that was
    // opened, even if the name was replaced in between.
    if (size)
        *size = status.size;
    return fd;
}

Folder::Folder(const QString& path, const QString& action) : m_path(path), m_fd(-1) {
    if (const systemFile::Error error = systemFile::openFolder(path, m_fd))
        systemFile::fail(path, action, error);
}

Folder::Folder(const QString& path, int& error) : m_path(path), m_fd(-1) {
    error = systemFile::openFolder(path, m_fd);
    // Whatever the failed call left in m_fd is dropped, so the destructor closes nothing.
    if (error)
        m_fd = -1;
}

Folder::~Folder() {
    if (m_fd >= 0)
        systemFile::close(m_fd);
}

bool pathTooLong(int error) {
    return systemFile::pathTooLong(error);
}

FileError failure(const QString& path, const QString& action, int error) {
    return FileError(path, action, systemFile::reason(error));
}

// A link to nothing, or one whose target cannot be examined, gives false.
bool Folder::linkLeadsToFolder(const Entry& link) const {
    systemFile::Status status;
    return systemFile::statusAt(m_fd, link.bytes.constData(), true, status) == 0 &&
           status.kind == systemFile::Kind::Folder;
}

std::vector<Entry> Folder::entries() const {
    return entriesAt(m_fd, m_path);
}

std::vector<Entry> entriesAt(int folderFd, const QString& path) {
    std::vector<systemFile::Listed> listed;
    if (const systemFile::Error error = systemFile::list(folderFd, listed))
        systemFile::fail(path, "list", error);
    std::vector<Entry> entries;
    entries.reserve(listed.size());
    for (systemFile::Listed& entry : listed) {
        const EntryKind kind = entry.kind == systemFile::Kind::Regular  ? EntryKind::Regular
                               : entry.kind == systemFile::Kind::Folder ? EntryKind::Folder
                               : entry.kind == systemFile::Kind::Link   ? EntryKind::Link
                                                                        : EntryKind::Other;
        // Decoded before the next line moves entry.bytes away.
        QString name = decodeName(entry.bytes.constData(), entry.bytes.size());
        entries.push_back({std::move(entry.bytes), std::move(name), kind});
    }
    return entries;
}

std::vector<Entry> listFolder(const QString& path) {
    // The temporary Folder stays open until entries() has returned, then closes its descriptor.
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

// Reads may come back short, so they are repeated until the buffer is full. As failures throw, a
// result below size means the end of the file, which readRest relies on.
qint64 readUpTo(int fd, char* buffer, qint64 size, const std::function<QString()>& path) {
    qint64 got = 0;
    while (got < size) {
        qint64 count = 0;
        if (const systemFile::Error error =
                systemFile::readSome(fd, buffer + got, size - got, count))
            systemFile::fail(path(), "read", error);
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
    // Bytes already present stay in front. Starting from none, an expected 10000 gives a capacity
    // of 10001, so a file of that size ends one byte short of it in the first round; an expected
    // 100 gives 4096.
    qint64 size = bytes.size();
    // One more byte than expected, so that the end is seen in one go; never
    // more than the largest size a QByteArray holds.
    qint64 capacity =
        std::min(std::max<qint64>(size + std::max<qint64>(expected, 0) + 1, 4096), largestQtSize);
    for (;;) {
        if (size == capacity) {
            // The buffer cannot grow further, so one byte is read aside: if there is one the file
            // is too large, if not it fits exactly.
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
    // Cuts off the room that was made but not filled.
    bytes.resize(qtSize(size, "A file"));
}

// Creating first and judging the error afterwards leaves no gap, as a check beforehand would, in
// which another process could create the entry and make this fail.
void makeFolderUnlessPresent(const QString& path) {
    if (const systemFile::Error error = systemFile::makeFolder(path);
        error && !systemFile::alreadyExists(error))
        systemFile::fail(path, "create", error);
}

bool isFolder(const QString& path) {
    systemFile::Status status;
    return systemFile::statusAt(systemFile::workingFolder, encodeName(path).constData(), true,
                                status) == 0 &&
           status.kind == systemFile::Kind::Folder;
}

QByteArray readRegular(const QString& path) {
    const OpenFile file(path, QStringLiteral("read"));
    QByteArray bytes;
    // The size is only a hint for the first buffer: a file that has grown or shrunk since the open
    // is still read to its end.
    readRest(
        file.fd(), bytes, [&] { return path; }, file.size());
    return bytes;
}

OpenFile::OpenFile(const QString& path, const QString& action)
    : OpenFile(
          systemFile::workingFolder, encodeName(path).constData(), [&] { return path; }, action) {}

// m_size is declared before m_fd, so its initial 0 is set before openRegularAt stores the size
// through the pointer. With the members swapped, that 0 would overwrite the size.
OpenFile::OpenFile(int folderFd, const char* name, const std::function<QString()>& path,
                   const QString& action)
    : m_fd(openRegularAt(folderFd, name, path, action, &m_size)) {}

// No check for -1 is needed: openRegularAt either returned a descriptor or threw, and then no
// object exists to destroy.
OpenFile::~OpenFile() {
    systemFile::close(m_fd);
}

} // namespace nativeFile
