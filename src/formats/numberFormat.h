#pragma once

#include "records/recordObject.h"

#include <string>

// The written form of numbers shared by the JSON writer, the
// literal notation and "vehicles.csv".
namespace numberFormat {

// The shortest digits that read back to the same finite double: fixed
// notation with at least one digit after the point when the decimal exponent
// lies from -4 to 15 (1.0, 0.0001, 1234567890123456.8), exponent notation
// with a sign and at least two exponent digits otherwise (1e+16, 1.5e-05).
// Negative zero is "-0.0". Not for NaN or infinities.
std::string shortest(double finite);

// Any double: shortest() for finite values, `nan` for NaN, `infinity` and
// "-" + `infinity` for the infinities.
std::string fractional(double value, const char* nan, const char* infinity);

// The JSON spellings of fractional numbers (NaN, Infinity, -Infinity).
inline std::string jsonFractional(double value) {
    return fractional(value, "NaN", "Infinity");
}

// The decimal digits of an integer value, signed or unsigned.
std::string integer(const RecordObject& value);

} // namespace numberFormat
