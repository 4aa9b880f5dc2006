#include "calc/station_text.h"

#include <cmath>

#include "calc/field_text.h"
#include "calc/full_width.h"
#include "calc/result_format.h"

namespace talvenor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view s)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::size_t skipDigits(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return pos;
}

// digits [. digits] | . digits, then an optional exponent; the whole text.
bool isPlainDecimal(std::string_view s)
{
    std::size_t pos = skipDigits(s, 0);
    bool anyDigit = pos > 0;
    if (pos < s.size() && s[pos] == '.') {
        const std::size_t fracEnd = skipDigits(s, pos + 1);
        anyDigit = anyDigit || fracEnd > pos + 1;
        pos = fracEnd;
    }
    if (!anyDigit)
        return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const std::size_t expEnd = skipDigits(s, e);
        if (expEnd == e)
            return false;
        pos = expEnd;
    }
    return pos == s.size();
}

// K<km>+<metres>[.<decimals>] with the metres below 1000.
bool isKNotation(std::string_view s)
{
    if (s.empty() || (s[0] != 'K' && s[0] != 'k'))
        return false;
    const std::size_t kmEnd = skipDigits(s, 1);
    if (kmEnd == 1 || kmEnd >= s.size() || s[kmEnd] != '+')
        return false;
    const std::size_t mStart = kmEnd + 1;
    const std::size_t mEnd = skipDigits(s, mStart);
    if (mEnd == mStart)
        return false;
    const std::string_view metres = s.substr(mStart, mEnd - mStart);
    const std::size_t significant = metres.find_first_not_of('0');
    if (significant != std::string_view::npos && metres.size() - significant > 3)
        return false;
    if (mEnd == s.size())
        return true;
    if (s[mEnd] != '.')
        return false;
    const std::size_t fracEnd = skipDigits(s, mEnd + 1);
    return fracEnd > mEnd + 1 && fracEnd == s.size();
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
    const std::string folded = foldFullWidth(text);
    std::string_view s = trimBlanks(folded);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (!isPlainDecimal(s) && !isKNotation(s))
        return std::nullopt;
    // The checked text is one the calculator's conversion reads in full.
    const double magnitude = fieldTextToNumber(s);
    if (!std::isfinite(magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace talvenor
