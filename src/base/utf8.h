#pragma once

#include <QString>
#include <QtGlobal>

// Strict UTF-8 checking shared by the JSON reader and the text file reader.
namespace utf8 {

// The offset of the first byte that does not start a well-formed UTF-8
// sequence (overlong forms, encoded surrogates, code points above U+10FFFF
// and truncated sequences are ill-formed), or -1 when all bytes are valid.
qint64 firstInvalidByte(const char* data, qint64 size);

// The number of characters (code points) in the first `size` bytes of valid
// UTF-8 text.
qint64 characterCount(const char* data, qint64 size);

// The text of `size` bytes of valid UTF-8, every byte-order mark kept as the
// character U+FEFF (QString::fromUtf8 drops one at the start). DataError
// when `size` is beyond what one QString holds.
QString decodeKeepingMarks(const char* data, qint64 size);

} // namespace utf8
