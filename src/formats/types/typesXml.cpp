/*
 * Turns the bytes of a types file into lists of fields or into CSV text. Both results take the
 * same reading path and differ only in the sink that collects each type. The functions taking a
 * path load the file first, then hand over its bytes.
 */
#include "formats/types/typesXml.h"

#include "formats/types/typesExpat.h"
#include "formats/types/typesPlain.h"
#include "formats/types/typesRecords.h"
#include "io/nativeFile.h"

namespace typesXml {

namespace {

// Most types files are plain XML, which a simpler reader takes in a
// fraction of expat's time; expat reads everything else.
void readRecords(const QByteArray& bytes, const QString& fileName, typesRecords::RecordSink& sink) {
    {
        typesRecords::RecordBuilder builder(sink, expansionLimit(bytes.size()));
        if (typesPlain::readPlainDocument(bytes, builder))
            return;
    }
    // If the plain reader gave up after three types, those are already in the sink; expat starts
    // from the beginning and would add them twice.
    sink.clear();
    typesExpat::readWithExpat(bytes, fileName, sink);
}

} // namespace

std::vector<QStringList> parseTypes(const QByteArray& bytes, const QString& fileName) {
    typesRecords::ListSink sink;
    readRecords(bytes, fileName, sink);
    // A member of a local is not moved implicitly, so a bare return would copy every record.
    return std::move(sink.records);
}

QByteArray typesToCsv(const QByteArray& bytes, const QString& fileName, const char* lineBreak) {
    typesRecords::CsvSink sink(lineBreak);
    readRecords(bytes, fileName, sink);
    return std::move(sink.content);
}

std::vector<QStringList> readTypes(const QString& path) {
    return parseTypes(nativeFile::readRegular(path), path);
}

QByteArray convertFile(const QString& path, const char* lineBreak) {
    return typesToCsv(nativeFile::readRegular(path), path, lineBreak);
}

} // namespace typesXml
