#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace csvFormat {

// One field with minimal double-quote quoting: quoted only when it holds a
// comma, a double quote, CR or LF; quotes inside doubled.
QString quoteField(const QString& field);

// One record: the quoted fields joined with commas, without a line break.
QString formatRecord(const QStringList& fields);

// The cache file: every record followed by `lineBreak`, UTF-8 without BOM.
QByteArray writeCache(const std::vector<QStringList>& records, const char* lineBreak);

// Appends one field given as UTF-8 bytes to cache content, quoted as
// quoteField quotes it (the characters that call for quotes are ASCII).
// DataError when the content would grow beyond what a QByteArray holds.
void appendField(QByteArray& content, const char* data, qint64 size);

// The bytes appendField adds for that field, quotes included.
qint64 quotedSize(const char* data, qint64 size);

// Reads cached content as records (the dialect of the type catalogue: the
// listed line-break characters end lines, a quoted field running across
// lines is joined without the break, characters after a closing quote are
// appended, an empty line is a record without fields).
std::vector<QStringList> readCache(const QString& content);

// The same from the cache file's bytes, which must be valid UTF-8; a
// byte-order mark stays an ordinary character. Reads without decoding the
// whole content first.
std::vector<QStringList> readCache(const QByteArray& utf8);

} // namespace csvFormat
