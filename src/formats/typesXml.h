#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

// The game's item type lists ("types files"): recognising them by their
// first lines, and reading their `type` elements into the 13 text fields of
// the CSV cache (Name, Nominal, Min, Lifetime, Restock, Category, Usage,
// Tag, Value, Flag, Quantmin, Quantmax, Cost).
namespace typesXml {

constexpr int fieldCount = 13;

// The most characters one entity reference may expand into.
constexpr int entityExpansionLimit = 4096;

// The most characters all entity references of one file together may
// expand into (a file repeating a large entity a million times is refused
// before it is expanded).
constexpr qint64 totalEntityExpansionLimit = 8 * 1024 * 1024;

// One record per direct child `type` of the root, in document order. The
// XML is decoded in the encoding its declaration names (UTF-8 without one).
// Throws XmlError naming `fileName`, the line, the column and the reason
// when the document is not well-formed or its entities expand too far.
std::vector<QStringList> parseTypes(const QByteArray& bytes, const QString& fileName);

// Reads the file at `path` and parses it; FileError when it cannot be read.
std::vector<QStringList> readTypes(const QString& path);

// How many bytes the first-lines reader takes from a device at once.
constexpr qint64 defaultChunkSize = 64 * 1024;

// Whether one of the first `lineCount` lines of `device` contains `text`
// (ASCII, without line breaks). A line ends at LF, CR LF or a lone CR.
//
// The lines must be strict UTF-8 (a byte-order mark is an ordinary
// character); EncodingError naming `what` otherwise, FileError when the
// device fails. All of the first `lineCount` lines are checked even after a
// match; nothing after the line break that ends the last of them is decoded,
// so bytes beyond it never make the file unreadable. The device is read in
// chunks of `chunkSize` bytes and no more than one chunk and a few bytes are
// held at a time, however long a line is.
bool firstLinesContain(QIODevice& device, const QByteArray& text, int lineCount,
                       const QString& what, qint64 chunkSize = defaultChunkSize);

// The scan's test: `Prefix="types"` on one of the first five lines of the
// file at `path`. Only a regular file is opened (a FIFO or a device is
// refused without waiting on it); FileError when it cannot be opened or
// read, EncodingError for invalid UTF-8 in those lines.
bool hasTypesPrefix(const QString& path);

} // namespace typesXml
