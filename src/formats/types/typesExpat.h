#pragma once

#include "formats/types/typesRecords.h"

#include <QByteArray>
#include <QString>

namespace typesExpat {

// Reads any document with expat (the encodings expat does not know are
// decoded by Qt's codecs first), with the limit of the file's size; throws
// XmlError like parseTypes.
void readWithExpat(const QByteArray& bytes, const QString& fileName,
                   typesRecords::RecordSink& sink);

} // namespace typesExpat
