#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Recognising a types file by its first lines, and an unmarked item type
// list by its root element.
namespace typesPrefix {

// How many bytes the first-lines reader takes from a device at once.
constexpr qint64 defaultChunkSize = 64 * 1024;

// How far the first-lines reader looks into a file at most. The first lines
// of a real types file are a few hundred bytes; the bound keeps a file
// without line breaks (a huge one, or an endless one behind a link) from
// being read to its end.
constexpr qint64 firstLinesLookBytes = 1024 * 1024;

// Whether one of the first `lineCount` lines of `device` contains `text`
// (ASCII, without line breaks). A line ends at LF, CR LF or a lone CR.
//
// The lines must be strict UTF-8 (a byte-order mark is an ordinary
// character); EncodingError naming `what` otherwise, FileError when the
// device fails. All of the first `lineCount` lines are checked even after a
// match; nothing after the line break that ends the last of them is decoded,
// so bytes beyond it never make the file unreadable. The device is read in
// chunks of `chunkSize` bytes and no more than one chunk and a few bytes are
// held at a time, however long a line is. No more than `byteLimit` bytes
// (and one byte to tell whether the file ends there) are read: a line that
// does not end within them is not a line that contains `text`.
bool firstLinesContain(QIODevice& device, const QByteArray& text, int lineCount,
                       const QString& what, qint64 chunkSize = defaultChunkSize,
                       qint64 byteLimit = firstLinesLookBytes);

// The scan's test: `Prefix="types"` on one of the first five lines of the
// file at `path`. Only a regular file is opened (a FIFO or a device is
// refused without waiting on it); FileError when it cannot be opened or
// read, EncodingError for invalid UTF-8 in those lines.
bool hasTypesPrefix(const QString& path);

// What the scan learns from the start of an XML file.
enum class HeadKind {
    TypesFile,         // `Prefix="types"` on one of its first five lines
    UnmarkedTypesList, // no marker, but an item type list all the same (typesRoot::lookAtRoot)
    Other,
};

// The scan's test and, for a file without the marker, the look at its root
// from the bytes the test has read already, reading on only as far as the
// look needs (never beyond rootLookBytes). Errors as hasTypesPrefix; bytes
// after the first five lines are never decoded.
HeadKind examineHead(const QString& path);

} // namespace typesPrefix
