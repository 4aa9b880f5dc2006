#pragma once

#include <string_view>

namespace talvenor {

// Reads the number in a field's text (UTF-8) the way the user means it;
// never fails.
//  - Blanks, tabs, line feeds and the ideographic space are ignored anywhere.
//  - Full-width digits, point, signs and exponent letter count as their ASCII
//    twins, so text typed in a Chinese input method's full-width mode reads.
//  - The minus sign (U+2212) and the en dash (U+2013) of text copied out of
//    documents and PDFs read as a minus.
//  - The value is the longest leading decimal number (sign, digits, point and
//    digits, exponent); the point is the decimal separator in every locale.
//  - A text beginning with K or k in station notation, K5+030.5, reads as
//    metres: 5 km plus 30.5 m is 5030.5.
//  - A text with no leading number gives 0; a number beyond the double range
//    gives an infinity of its sign (never a silent ordinary number), one too
//    small to represent gives a zero of its sign.
double fieldTextToNumber(std::string_view text);

}  // namespace talvenor
