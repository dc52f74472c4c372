#pragma once

#include <QByteArray>
#include <QString>

// Text in the platform's default encoding (the locale's codec).
namespace localText {

// Decodes `bytes`; bytes the encoding cannot decode throw EncodingError
// naming `what`.
QString decode(const QByteArray& bytes, const QString& what);

// Encodes `text`; characters the encoding cannot represent throw
// EncodingError naming `what`, so nothing is written with stand-ins.
QByteArray encode(const QString& text, const QString& what);

} // namespace localText
