#pragma once

#include "formats/jsonLimits.h"
#include "records/recordObject.h"

#include <QByteArray>

namespace jsonReader {

// Reads one JSON document from UTF-8 bytes.
// - A byte-order mark at the start is a syntax error that names the mark
//   ("Unexpected UTF-8 byte-order mark (BOM) ...").
// - NaN, Infinity and -Infinity read as fractional numbers.
// - A repeated key keeps the last value at the place of the first.
// - Integers keep their kind and are exact across the 64-bit range (signed
//   down to -2^63, unsigned up to 2^64-1); beyond it "Integer out of range".
//   A fractional number beyond the double range is "Number out of range";
//   one too small for a double reads as zero.
// - A \u escape of a lone surrogate is "Unpaired surrogate escape".
// - Nesting deeper than maxDepth is "Maximum nesting depth exceeded".
// Throws EncodingError for bytes that are not valid UTF-8 and JsonSyntaxError
// (description "<phrase>: line L column C (char N)") for a syntax error.
// Only LF starts a new line; N counts characters (a CR LF counts two).
RecordObject read(const QByteArray& utf8);

} // namespace jsonReader
