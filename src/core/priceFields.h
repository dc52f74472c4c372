#pragma once

#include "records/recordObject.h"

#include <QString>
#include <optional>

// The value forms of the price item detail panel: how a record's prices and
// quantity show in its fields, and what a price field's text stores.
namespace priceFields {

// The text form of a price: an integer in decimal (with "-" when negative),
// a text unchanged, a fractional number in its shortest written form (2.5,
// 1e+16, NaN). Other kinds (boolean, null, list, object) show as compact JSON
// ("true", "null", "[1,2]"). Apart from integers and texts of digits, none of
// these reads back as a whole number, so showing them never changes the
// record.
QString priceText(const RecordObject& value);

// The whole number a price field's text stands for: an optional "+" or "-"
// followed by digits, within the 64-bit range (signed, or unsigned for
// larger positive numbers). Digits and signs of any script count as their
// ASCII forms (localDigits::asciiForm): "۱۵۰۰" is 1500, "−5" is -5. Any
// other text (empty, a lone sign, group separators, a fraction) gives
// nothing.
std::optional<RecordObject> priceFromText(const QString& text);

// The whole-number form of a quantity: an integer unchanged, a finite
// fractional number truncated toward zero, a text of an optional sign and
// digits converted; each saturated to the 64-bit signed range. Other values
// (booleans, null, lists, objects, other texts, NaN and infinities) have no
// whole-number form.
std::optional<qint64> quantityNumber(const RecordObject& value);

} // namespace priceFields
