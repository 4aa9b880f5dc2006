#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenor {

// The rules every reader of a number in text shares; each reader's policy
// (what it skips, whether it may fail) sits on top of them: the field text
// conversion (calc/field_text.h) never fails, the station and number readers
// (calc/station_text.h) are strict, the case file checks an item's shape
// with isDecimalText.

// The text (UTF-8) with the full-width forms folded to ASCII (foldFullWidth,
// the ideographic space a blank), and the minus sign U+2212 and the en dash
// U+2013 of text copied out of documents and PDFs read as '-'.
std::string foldNumberText(std::string_view text);

// Blanks, tabs and line ends.
bool isNumberBlank(char c);
std::string_view trimNumberBlanks(std::string_view text);

// How the point may end a number: the field conversion reads "5." as 5 and
// leaves the point out; a whole text "5." is a number to the strict readers.
enum class PointRule { NeedsDecimals, MayEndDigits };

// The length of the decimal number at the start of `s` (no sign): digits
// with a point and decimals, or a point and decimals, then an exponent (e or
// E, a sign, digits) where one follows; 0 when `s` does not start with one.
std::size_t decimalLength(std::string_view s, PointRule rule);

// The length of the station at the start of `s`: K or k, kilometres, +,
// metres, decimals; 0 when `s` does not start with one. A strict station has
// metres below 1000 and at least one digit of them ("K5+030.5"); otherwise
// any metres go ("K5+1030", "K5+.5").
std::size_t stationLength(std::string_view s, bool strict);

// The value of a text decimalLength took whole: beyond the double range an
// infinity, too small for it a zero.
double decimalValue(std::string_view number);
// The metres of a text stationLength took whole, the sum formed in decimal so
// that K12+345.6 reads exactly as 12345.6 does.
double stationValue(std::string_view station);

// Whether the whole text, as it stands (no folding, no blanks), is a decimal
// number with an optional sign ("-12.5", "5.", ".5", "1e3").
bool isDecimalText(std::string_view text);

}  // namespace talvenor
