#pragma once

#include <QString>
#include <optional>

// The text forms of numbers and Booleans in the project file.
namespace XmlValues {

// A whole number: decimal, minus sign when negative.
QString wholeNumberText(int value);
// A decimal number (surrounding blanks allowed, exponent allowed) converted to a 32-bit signed
// integer, a fraction rounding to the nearest whole number with halves to the even one
// ("2.5" gives 2, "3.5" gives 4). Nothing for any other text or a value outside the range.
std::optional<int> wholeNumber(const QString& text);

// "True" or "False".
QString booleanText(bool value);
// The words True and False in any letter case, or a number (0 false, anything else true);
// surrounding blanks allowed. Nothing for any other text.
std::optional<bool> boolean(const QString& text);

} // namespace XmlValues
