/*
 * Converts between the values a JSON record holds for prices and quantities and the forms the
 * editor uses: any value to display text, typed text to a number to store, and a quantity to a
 * signed 64-bit number. Both readers of text check it with isSignedDigits first and then take its
 * size from magnitude, which depends on that check. They differ beyond the range: typed prices are
 * refused, quantities are pinned to the nearest limit.
 */
#include "core/priceFields.h"

#include "base/localDigits.h"
#include "formats/numberFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace priceFields {

namespace {

// An optional sign followed by at least one ASCII digit, and nothing else.
bool isSignedDigits(const QString& text) {
    int start = 0;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')))
        start = 1;
    if (start >= text.size())
        return false;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The magnitude of the digits after an optional sign, or nothing beyond
// the unsigned 64-bit range.
std::optional<std::uint64_t> magnitude(const QString& digits) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    const int start = digits.at(0) == QLatin1Char('+') || digits.at(0) == QLatin1Char('-') ? 1 : 0;
    for (int i = start; i < digits.size(); ++i) {
        const auto digit = static_cast<std::uint64_t>(digits.at(i).unicode() - u'0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With value at
        // 1844674407370955161 a next digit of 5 gives exactly the maximum 18446744073709551615,
        // while for 6 the quotient drops to 1844674407370955160 and the text is refused.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

// Joins sign and magnitude into the signed range; an empty `size` means the digits went past 64
// bits and ends at the limit on the sign's side.
qint64 saturatedSigned(bool negative, std::optional<std::uint64_t> size) {
    constexpr auto maxMagnitude = static_cast<std::uint64_t>(int64Max);
    if (negative) {
        if (!size || *size > maxMagnitude + 1)
            return int64Min;
        // 2^63 has no positive qint64, so the minimum is returned by name instead of by negation.
        return *size == maxMagnitude + 1 ? int64Min : -static_cast<qint64>(*size);
    }
    if (!size || *size > maxMagnitude)
        return int64Max;
    return static_cast<qint64>(*size);
}

} // namespace

QString priceText(const RecordObject& value) {
    // Asked first because is_number_integer() is true for unsigned numbers too; read as qint64,
    // 18446744073709551615 would show as -1.
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_string())
        return recordObject::textOf(value);
    if (value.is_number_float())
        return QString::fromStdString(numberFormat::jsonFractional(value.get<double>()));
    return QString::fromStdString(
        value.dump(-1, ' ', false, RecordObject::error_handler_t::replace));
}

std::optional<RecordObject> priceFromText(const QString& typed) {
    // Digits and signs of every script stand for their ASCII forms, as the
    // price fields' validator reads them.
    const std::optional<QString> ascii = localDigits::asciiForm(typed);
    if (!ascii || !isSignedDigits(*ascii))
        return std::nullopt;
    const QString& text = *ascii;
    const bool negative = text.at(0) == QLatin1Char('-');
    const std::optional<std::uint64_t> size = magnitude(text);
    if (!size)
        return std::nullopt;
    constexpr auto maxMagnitude = static_cast<std::uint64_t>(int64Max);
    if (negative) {
        if (*size > maxMagnitude + 1)
            return std::nullopt;
        return RecordObject(saturatedSigned(true, size));
    }
    // Only values from 2^63 up are kept unsigned; 1500 is stored as a signed integer.
    if (*size > maxMagnitude)
        return RecordObject(*size);
    return RecordObject(static_cast<std::int64_t>(*size));
}

std::optional<qint64> quantityNumber(const RecordObject& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(int64Max) ? int64Max
                                                             : static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return std::nullopt;
        // 2^63 is exact as a double; anything from there on saturates.
        if (number >= 9223372036854775808.0)
            return int64Max;
        if (number <= -9223372036854775808.0)
            return int64Min;
        return static_cast<qint64>(number); // truncates toward zero
    }
    if (value.is_string()) {
        const QString text = recordObject::textOf(value);
        // Also rules out the empty text, so at(0) below has a character to read. Only ASCII digits
        // pass here, unlike in priceFromText.
        if (!isSignedDigits(text))
            return std::nullopt;
        return saturatedSigned(text.at(0) == QLatin1Char('-'), magnitude(text));
    }
    return std::nullopt;
}

} // namespace priceFields
