#include "widgets/priceValidator.h"

#include "base/localDigits.h"

PriceValidator::PriceValidator(QObject* parent) : QIntValidator(parent) {
    // ASCII is read the same in every locale: digits, "-" and "+", and no
    // separators.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    setLocale(locale);
}

QValidator::State PriceValidator::validate(QString& input, int& /*position*/) const {
    std::optional<QString> ascii = localDigits::asciiForm(input);
    if (!ascii)
        return Invalid;
    int asciiPosition = static_cast<int>(ascii->size());
    return QIntValidator::validate(*ascii, asciiPosition);
}
