/*
 * Spells numbers as decimal text. fractional() answers NaN and the infinities with the caller's
 * words and passes finite values to shortest(), which takes digits and exponent from std::to_chars
 * and places the point itself.
 */
#include "formats/numberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace numberFormat {

std::string shortest(double finite) {
    // Scientific form gives the shortest round-trip digits: "-d.ddde+XX".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, finite, std::chars_format::scientific);
    // std::to_chars writes no terminating null, so result.ptr marks the end.
    const std::string scientific(buffer, result.ptr);

    std::string out;
    std::size_t pos = 0;
    if (scientific[0] == '-') {
        out += '-';
        pos = 1;
    }
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t i = pos; i < ePos; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    // atoi accepts the sign and leading zeros: "-05" gives -5.
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);

    if (exponent < -4 || exponent > 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // For 1.5e-04 the digits are 15 and three zeros go in, giving 0.00015.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    // With digits 15 and exponent 3, four integer digits are due, so two zeros are added: 1500.0.
    // Digits 125 with exponent 1 split into 12.5 instead.
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, integerDigits);
        out += '.';
        out.append(digits, integerDigits, std::string::npos);
    }
    return out;
}

std::string integer(const RecordObject& value) {
    // Unsigned values are read as such because those above 2^63-1 do not fit the signed type.
    return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                      : std::to_string(value.get<std::int64_t>());
}

std::string fractional(double value, const char* nan, const char* infinity) {
    if (std::isnan(value))
        return nan;
    if (std::isinf(value))
        return value < 0 ? std::string("-") + infinity : std::string(infinity);
    return shortest(value);
}

} // namespace numberFormat
