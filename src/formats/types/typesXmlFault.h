#pragma once

#include <QByteArray>
#include <QString>

// The description of a types file that does not convert: the file, where
// the reading stopped and why.
namespace typesXmlFault {

// "<fileName>: line <line>, column <column>: <reason>"
QString faultMessage(const QString& fileName, qint64 line, qint64 column, const QString& reason);

// The reason given for a reference to an entity no declaration resolves.
QString undefinedEntity(const QString& name);

// The first fault Qt's stream reader finds in the document, described as
// above in the reader's own words, or a null text when it finds none or
// when looking would cost more than a bound proportional to the document
// (references that may expand too far, a declared attribute list checked
// against every element of a large document, a tag with so many attributes
// that comparing each with the others would take long) or more memory than
// a fixed bound (a run of text, a comment or a declaration of many
// megabytes). The document is handed to the reader a piece at a time.
QString streamReaderFault(const QByteArray& bytes, const QString& fileName);

} // namespace typesXmlFault
