#include "base/localDigits.h"

#include <QVector>

namespace localDigits {

namespace {

// The ASCII form of one character, 0 when it has none, -1 for a mark that
// is left out.
int asciiOf(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    switch (c) {
    case 0x2212: // minus sign
    case 0xFE63: // small hyphen-minus
    case 0xFF0D: // full-width hyphen-minus
        return '-';
    case 0xFE62: // small plus sign
    case 0xFF0B: // full-width plus sign
        return '+';
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x061C: // Arabic letter mark
        return -1;
    default:
        break;
    }
    const int digit = QChar::digitValue(static_cast<uint>(c));
    return QChar::category(static_cast<uint>(c)) == QChar::Number_DecimalDigit && digit >= 0 &&
                   digit <= 9
               ? '0' + digit
               : 0;
}

} // namespace

std::optional<QString> asciiForm(const QString& text) {
    QString ascii;
    ascii.reserve(text.size());
    for (const auto c : text.toUcs4()) {
        const int form = asciiOf(static_cast<char32_t>(c));
        if (form == 0)
            return std::nullopt;
        if (form > 0)
            ascii += QLatin1Char(static_cast<char>(form));
    }
    return ascii;
}

} // namespace localDigits
