#include "calc/result_format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace talvenor {
namespace {

// A double lies exactly half-way between two three-decimal values only when
// it is k/16 for an odd integer k (2000 = 16 * 125 and a double is dyadic).
bool isHalfWay(double magnitude)
{
    const double sixteenths = magnitude * 16;  // exact: a power-of-two scaling
    return std::fmod(sixteenths, 2.0) == 1.0;
}

// Adds one unit in the last place to a decimal text of digits and one point.
void incrementDecimal(std::string& digits)
{
    for (auto k = digits.size(); k-- > 0;) {
        if (digits[k] == '.')
            continue;
        if (digits[k] != '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string formatResult(double value)
{
    if (!std::isfinite(value))
        return kOverflowText;

    const double magnitude = std::fabs(value);
    // A double has at most 309 integer digits.
    std::array<char, 400> buffer{};
    std::string text;
    if (isHalfWay(magnitude)) {
        // The exact value has four decimals ending in 5: drop it, round up.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, 4);
        text.assign(buffer.data(), result.ptr - 1);
        incrementDecimal(text);
    } else {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, 3);
        text.assign(buffer.data(), result.ptr);
    }

    if (text.starts_with("0."))
        text.erase(0, 1);
    const bool roundsToZero = text.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !roundsToZero)
        text.insert(text.begin(), '-');
    return text;
}

}  // namespace talvenor
