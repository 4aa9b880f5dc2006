#include "calc/station_text.h"

#include <algorithm>
#include <cmath>

#include "calc/number_text.h"
#include "calc/result_format.h"

namespace talvenor {
namespace {

// The strict readers' policy: blanks around the text, one sign, then the
// whole rest a decimal number or, where allowed, a station; a finite value.
std::optional<double> strictNumber(std::string_view text, bool stationAllowed)
{
    std::string folded;
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        folded = foldNumberText(text);
        text = folded;
    }
    std::string_view s = trimNumberBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    double magnitude = 0;
    if (!s.empty() && decimalLength(s, PointRule::MayEndDigits) == s.size())
        magnitude = decimalValue(s);
    else if (stationAllowed && !s.empty() && stationLength(s, true) == s.size())
        magnitude = stationValue(s);
    else
        return std::nullopt;
    if (!std::isfinite(magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string formatFixed3(double value)
{
    std::string text = formatResult(value);
    if (text.starts_with('.'))
        text.insert(text.begin(), '0');
    else if (text.starts_with("-."))
        text.insert(text.begin() + 1, '0');
    return text;
}

std::string formatStation(double metres)
{
    if (!std::isfinite(metres))
        return kOverflowText;
    // "1234.500" or "-0.125": the metres as a result figure, rounded once.
    std::string figure = formatFixed3(metres);
    std::string sign;
    if (figure.starts_with('-')) {
        sign = "-";
        figure.erase(0, 1);
    }
    const std::size_t point = figure.find('.');
    const std::string whole = figure.substr(0, point);
    const std::string decimals = figure.substr(point);
    std::string km = "0";
    std::string m = whole;
    if (whole.size() > 3) {
        km = whole.substr(0, whole.size() - 3);
        m = whole.substr(whole.size() - 3);
    }
    m.insert(0, 3 - m.size(), '0');
    return sign + "K" + km + "+" + m + decimals;
}

std::optional<double> parseStation(std::string_view text)
{
    return strictNumber(text, true);
}

std::optional<double> parseNumber(std::string_view text)
{
    return strictNumber(text, false);
}

}  // namespace talvenor
