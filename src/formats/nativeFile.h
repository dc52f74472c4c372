#pragma once

#include <QByteArray>
#include <QString>

// Names and files as the system sees them: byte strings. A name read from a
// folder is decoded as UTF-8; the bytes of a name that is not valid UTF-8 are
// kept, each byte that no valid sequence covers as the lone surrogate
// U+DC80..U+DCFF (which valid UTF-8 never decodes to), so the text turns back
// into the same bytes and two such names never give the same text.
namespace nativeFile {

// The text of a name read from the file system.
QString decodeName(const char* bytes, qint64 size);

// Whether `name` came from bytes that are not valid UTF-8.
bool hasUndecodableBytes(const QString& name);

// The bytes of a path (UTF-8, kept bytes restored).
QByteArray encodeName(const QString& path);

// Opens a regular file for reading without waiting on it (a FIFO or a
// device is refused, not read). Returns the descriptor; FileError naming
// `path`, `action` and the system's reason otherwise.
int openRegular(const QString& path, const QString& action);

// A regular file open for reading (openRegular), closed with this object.
class OpenFile {
public:
    OpenFile(const QString& path, const QString& action);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The whole content of a regular file; FileError ("read") otherwise.
QByteArray readRegular(const QString& path);

// Reads from `fd` into `buffer` until `size` bytes are in or the file ends;
// returns the count read. FileError ("read") naming `path` and the system's
// reason otherwise.
qint64 readUpTo(int fd, char* buffer, qint64 size, const QString& path);

// Reads the rest of the file at `fd` onto the end of `bytes`, making room
// for `expected` more bytes at once. FileError ("read") naming `path` when a
// read fails or the whole would not fit a QByteArray ("File too large").
void readRest(int fd, QByteArray& bytes, const QString& path, qint64 expected);

} // namespace nativeFile
