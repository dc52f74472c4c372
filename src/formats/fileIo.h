#pragma once

#include <QByteArray>
#include <QString>

// File access shared by every feature. Each function opens the file for one
// operation and closes it at its end; failures throw FileError naming the
// path and the system's reason.
namespace fileIo {

// Reads the whole of a regular file. A path that is a folder, a FIFO or a
// device is refused without opening it.
QByteArray readAll(const QString& path);

// Writes `bytes` so that a failure part-way never leaves a previous file of
// that name truncated (QSaveFile; a short write counts as a failure).
void writeAtomically(const QString& path, const QByteArray& bytes);

// The path of `fileName` directly inside `folder`. Throws UnsafePathError
// when the name holds a slash, a backslash or a NUL character, is empty,
// "." or "..", or reads as an absolute or drive path.
QString childPath(const QString& folder, const QString& fileName);

// Decodes strict UTF-8 (a byte-order mark stays an ordinary character).
// Throws EncodingError naming `what` for invalid bytes.
QString decodeUtf8(const QByteArray& bytes, const QString& what);

} // namespace fileIo
