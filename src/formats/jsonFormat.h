#pragma once

#include "recordObject.h"

#include <QByteArray>

namespace json {

// The platform's native line break ("\r\n" on Windows, "\n" elsewhere).
const char* nativeLineBreak();

// Reads one JSON document from UTF-8 bytes.
// - A byte-order mark at the start is a syntax error ("Expecting value").
// - NaN, Infinity and -Infinity read as fractional numbers.
// - A repeated key keeps the last value at the place of the first.
// - Integers keep their kind and are exact across the 64-bit range.
// Throws EncodingError for bytes that are not valid UTF-8 and JsonSyntaxError
// (description "<phrase>: line L column C (char N)") for a syntax error.
RecordObject read(const QByteArray& utf8);

// Writes `value` in the editor's JSON layout: 4-space indentation, one entry
// per line, ": " between key and value, [] and {} for empty ones, raw UTF-8,
// shortest round-trip digits for fractional numbers, NaN/Infinity/-Infinity,
// `lineBreak` between lines and none after the last.
QByteArray write(const RecordObject& value, const char* lineBreak = nativeLineBreak());

} // namespace json
