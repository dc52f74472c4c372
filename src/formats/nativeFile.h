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

// The whole content of a regular file; FileError ("read") otherwise.
QByteArray readRegular(const QString& path);

} // namespace nativeFile
