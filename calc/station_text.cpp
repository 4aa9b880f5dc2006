#include "calc/station_text.h"

#include <algorithm>
#include <cmath>

#include "calc/number_text.h"
#include "calc/result_format.h"

namespace talvenor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "8,000" or "1,234,567.25" as a spreadsheet formats a figure: one to three
// digits (not led by a zero), then groups of three after commas, then
// decimals; the digits
// without the commas, or nothing when the text is not grouped that way.
std::optional<std::string> ungrouped(std::string_view s)
{
    std::size_t lead = 0;
    while (lead < s.size() && isDigit(s[lead]))
        ++lead;
    if (lead == 0 || lead > 3 || s[0] == '0' || lead == s.size() || s[lead] != ',')
        return std::nullopt;
    std::string digits(s.substr(0, lead));
    std::size_t k = lead;
    while (k < s.size() && s[k] == ',') {
        const std::string_view group = s.substr(k + 1, 3);
        if (group.size() != 3 || !std::all_of(group.begin(), group.end(), isDigit))
            return std::nullopt;
        digits.append(group);
        k += 4;
    }
    if (k < s.size() && s[k] == '.') {
        const std::size_t decimalsStart = k + 1;
        std::size_t end = decimalsStart;
        while (end < s.size() && isDigit(s[end]))
            ++end;
        if (end == decimalsStart)
            return std::nullopt;
        digits.append(s.substr(k, end - k));
        k = end;
    }
    if (k != s.size())
        return std::nullopt;
    return digits;
}

// "K0 + 820" and "0+820" as designers type stations and spreadsheets keep
// them: the blanks around the plus dropped, the K put in where it was left
// out. Gives the text for the strict station reader.
std::string compactStation(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 1);
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (isNumberBlank(s[k])) {
            std::size_t next = k;
            while (next < s.size() && isNumberBlank(s[next]))
                ++next;
            const bool besidePlus = (!out.empty() && out.back() == '+') || (next < s.size() && s[next] == '+');
            if (besidePlus) {
                k = next - 1;
                continue;
            }
        }
        out.push_back(s[k]);
    }
    if (!out.empty() && isDigit(out.front()))
        out.insert(out.begin(), 'K');
    return out;
}

// The strict readers' policy: blanks around the text, one sign, then the
// whole rest a decimal number (its digits may be grouped by commas) or,
// where allowed, a station; a finite value.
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
    if (s.empty())
        return std::nullopt;
    if (decimalLength(s, PointRule::MayEndDigits) == s.size()) {
        magnitude = decimalValue(s);
    } else if (const std::optional<std::string> digits = ungrouped(s)) {
        magnitude = decimalValue(*digits);
    } else if (stationAllowed) {
        const std::string station = compactStation(s);
        if (stationLength(station, true) != station.size())
            return std::nullopt;
        magnitude = stationValue(station);
    } else {
        return std::nullopt;
    }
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
