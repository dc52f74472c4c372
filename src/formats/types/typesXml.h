#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The game's item type lists ("types files"): reading their `type` elements into the 13 text fields
// of the CSV cache (Name, Nominal, Min, Lifetime, Restock, Category, Usage, Tag, Value, Flag,
// Quantmin, Quantmax, Cost). Three readers keep the conversion both fast and exact:
// - typesPlain: a reader of plain documents (UTF-8, no document type, no
//   references, ...), which most types files are; it gives up on anything
//   else, and then
// - typesExpat: expat reads the document again, whatever it declares, within
//   the expansion limit below;
// - typesXmlFault: where a document does not convert, Qt's stream reader
//   words the fault, within a bound, as the editor always has.
// tst_typesXml (plainReaderAgreesWithExpat) requires the same records and
// the same refusals of both on a table of documents, and the types XML
// fuzzer (fuzz/fuzz_typesXml.cpp) holds them to that on any input. Recognising a types file by its
// first lines is typesPrefix.h.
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

// The same records written as the CSV cache content (csvFormat::writeCache of
// parseTypes), built straight from the parser's UTF-8.
QByteArray typesToCsv(const QByteArray& bytes, const QString& fileName, const char* lineBreak);

// Reads the regular file at `path` and parses it; FileError when it cannot
// be read.
std::vector<QStringList> readTypes(const QString& path);

// Reads the regular file at `path` and converts it to cache content.
QByteArray convertFile(const QString& path, const char* lineBreak);

} // namespace typesXml
