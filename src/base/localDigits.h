#pragma once

#include <QString>
#include <optional>

// Whole numbers as a keyboard of any locale types them.
namespace localDigits {

// `text` with every decimal digit of any script (Arabic-Indic, Persian,
// Devanagari, Bengali, Myanmar, full-width, ...) turned into its ASCII
// digit, every minus sign (U+2212, the small and the full-width
// hyphen-minus) into "-", every plus sign (the small and the full-width
// one) into "+", and the direction marks that locales put around their signs
// (U+200E, U+200F, U+061C) left out. Nothing when `text` holds any other
// character outside ASCII: it stands for no whole number.
std::optional<QString> asciiForm(const QString& text);

} // namespace localDigits
