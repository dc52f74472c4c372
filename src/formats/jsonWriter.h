#pragma once

#include "formats/jsonLimits.h"
#include "io/lineBreak.h"
#include "records/recordObject.h"

#include <QByteArray>

namespace jsonWriter {

// Writes `value` in the editor's JSON layout: 4-space indentation, one entry
// per line, ": " between key and value, [] and {} for empty ones, raw UTF-8,
// shortest round-trip digits for fractional numbers, NaN/Infinity/-Infinity,
// `lineBreak` between lines and none after the last. Throws DataError for
// nesting deeper than maxDepth.
QByteArray write(const RecordObject& value, const char* lineBreak = ::nativeLineBreak());

} // namespace jsonWriter
