#pragma once

#include <string>

namespace talvenor {

// The text a result field shows for a value beyond the double range.
inline constexpr const char* kOverflowText = "溢出";

// Formats a result as "#.000": rounded to three decimals, half-way values
// away from zero; no digit before the point for a zero integer part; no
// grouping; a minus sign only when the rounded value is not zero. A value
// that is not finite shows kOverflowText.
std::string formatResult(double value);

}  // namespace talvenor
