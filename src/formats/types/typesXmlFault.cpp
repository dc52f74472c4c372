#include "formats/types/typesXmlFault.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace typesXml {

namespace {

// The most characters one entity reference may expand into.
constexpr int entityExpansionLimit = 4096;

// The stream reader expands every reference of a run of character data
// before it returns the run: at most this many characters are let through.
constexpr qint64 totalEntityExpansionLimit = 8 * 1024 * 1024;

// The stream reader checks each start tag against every attribute the
// document type declares: at most this many such checks are let through.
constexpr qint64 declarationCheckLimit = 64 * 1024 * 1024;

// The characters entity `name` of `dtd` expands into (at most the limit).
qint64 expandedLength(const QString& dtd, const QString& name) {
    QXmlStreamReader reader(dtd + QStringLiteral("<r>&") + name + QStringLiteral(";</r>"));
    reader.setEntityExpansionLimit(entityExpansionLimit);
    qint64 length = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            length += reader.text().size();
    }
    return reader.hasError() ? entityExpansionLimit : length;
}

// Whether reading the document costs no more than the bounds above: every
// '&' byte is counted as a reference to the largest declared entity, every
// '<' byte as a start tag checked against one declaration per 8 characters
// of the document type declaration.
bool withinBounds(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return true; // no document type declaration
        if (token != QXmlStreamReader::DTD)
            continue;
        const QString dtd = reader.text().toString();
        qint64 largest = 0;
        for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
            if (entity.systemId().isEmpty() && entity.publicId().isEmpty())
                largest = std::max(largest, expandedLength(dtd, entity.name().toString()));
        }
        const qint64 references = bytes.count('&');
        const qint64 tags = bytes.count('<');
        return references * largest <= totalEntityExpansionLimit &&
               tags * (dtd.size() / 8 + 1) <= declarationCheckLimit;
    }
    return true;
}

} // namespace

QString faultMessage(const QString& fileName, qint64 line, qint64 column, const QString& reason) {
    return QStringLiteral("%1: line %2, column %3: %4")
        .arg(fileName)
        .arg(line)
        .arg(column)
        .arg(reason);
}

QString undefinedEntity(const QString& name) {
    return QStringLiteral("undefined entity &%1;").arg(name);
}

QString streamReaderFault(const QByteArray& bytes, const QString& fileName) {
    if (!withinBounds(bytes))
        return QString();
    QXmlStreamReader reader(bytes);
    reader.setEntityExpansionLimit(entityExpansionLimit);
    while (!reader.atEnd()) {
        // A reference to an entity the reader cannot resolve (one that an
        // external DTD might declare) is refused.
        if (reader.readNext() == QXmlStreamReader::EntityReference) {
            return faultMessage(fileName, reader.lineNumber(), reader.columnNumber(),
                                undefinedEntity(reader.name().toString()));
        }
    }
    if (!reader.hasError())
        return QString();
    return faultMessage(fileName, reader.lineNumber(), reader.columnNumber(), reader.errorString());
}

} // namespace typesXml
