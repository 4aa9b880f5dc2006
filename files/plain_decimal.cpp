#include "files/plain_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace talvenor {

std::string plainDecimal(double value)
{
    if (std::isinf(value))
        return value < 0 ? "-1e999" : "1e999";
    if (std::isnan(value))
        return "0";  // never produced by the field conversion

    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]xx.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1)
        digits.erase(1, 1);  // the point after the first digit
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    // The point goes after digit number exponent + 1.
    const int pointAt = exponent + 1;
    std::string text;
    if (pointAt <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        text = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(pointAt)) + "."
             + digits.substr(static_cast<std::size_t>(pointAt));
    }
    if (text == "0" && !std::signbit(value))
        return text;
    return std::signbit(value) ? "-" + text : text;
}

}  // namespace talvenor
