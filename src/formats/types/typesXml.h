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

// What converting a file of `fileSize` bytes may expand into at most, in
// characters of text and attribute values looked at plus attributes met:
// a fixed multiple of the size plus a fixed allowance, whatever entities
// or attribute defaults the document type declares.
constexpr qint64 expansionFactor = 16;
constexpr qint64 expansionAllowance = 4 * 1024 * 1024;
constexpr qint64 expansionLimit(qint64 fileSize) {
    return expansionFactor * fileSize + expansionAllowance;
}

// One record per direct child `type` of the root, in document order. The
// XML is decoded in the encoding its declaration names (UTF-8 without one).
// Throws XmlError naming `fileName`, the line, the column and the reason
// when the document is not well-formed, refers to an entity it does not
// declare, or expands beyond the limit above.
std::vector<QStringList> parseTypes(const QByteArray& bytes, const QString& fileName);

// The same records written as the CSV cache content (csv::writeCache of
// parseTypes), built straight from the parser's UTF-8.
QByteArray typesToCsv(const QByteArray& bytes, const QString& fileName, const char* lineBreak);

// Reads the regular file at `path` and parses it; FileError when it cannot
// be read.
std::vector<QStringList> readTypes(const QString& path);

// Reads the regular file at `path` and converts it to cache content.
QByteArray convertFile(const QString& path, const char* lineBreak);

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

// What the first bytes of an XML document tell of its root element.
enum class RootLook {
    TypesList, // the root is a `types` element whose first child element is a `type`
    Other,     // anything else, or no answer within the bounds below
    NeedMore,  // the bytes end before the answer and more may come
};

// How far a look at the root reads: the root element must start within the
// first prologLookLimit bytes (after the declaration, comments, processing
// instructions and the document type), and its first child element within
// childLookLimit bytes of the root's start. No look needs more than
// rootLookBytes bytes.
constexpr int prologLookLimit = 64 * 1024;
constexpr int childLookLimit = 4 * 1024;
constexpr int rootLookBytes = prologLookLimit + childLookLimit + 8;

// Looks at `head`, the first bytes of a document, as bytes: nothing is
// decoded, and malformed markup simply gives Other. With `whole`, no more
// bytes come (the document ends, or rootLookBytes are there), and the answer
// is never NeedMore. An answer other than NeedMore stays the same for any
// longer head of the same document.
RootLook lookAtRoot(const QByteArray& head, bool whole);

// What the scan learns from the start of an XML file.
enum class HeadKind {
    TypesFile,         // `Prefix="types"` on one of its first five lines
    UnmarkedTypesList, // no marker, but an item type list all the same (lookAtRoot)
    Other,
};

// The scan's test and, for a file without the marker, the look at its root
// from the bytes the test has read already, reading on only as far as the
// look needs (never beyond rootLookBytes). Errors as hasTypesPrefix; bytes
// after the first five lines are never decoded.
HeadKind examineHead(const QString& path);

} // namespace typesXml
