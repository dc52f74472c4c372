#pragma once

#include <QIntValidator>

// The validator of a price field: an integer validator with its default
// range that takes the digits and signs of every script as their ASCII
// forms (localDigits::asciiForm), so that whatever it lets stand reads as
// the number it shows, and refuses every other character outside ASCII.
// Group separators are refused as well: "1,500" would stand in the field
// while the record kept the price from before the separator was typed.
class PriceValidator : public QIntValidator {
    Q_OBJECT

public:
    explicit PriceValidator(QObject* parent = nullptr);
    State validate(QString& input, int& position) const override;
};
