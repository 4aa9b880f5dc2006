#include "calc/station_text.h"

#include <algorithm>
#include <charconv>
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

double Fixed3::value() const
{
    if (isOverflow())
        return std::numeric_limits<double>::quiet_NaN();
    // Both operands are exact and the division is rounded once: the double
    // nearest to the decimal, which has at most 19 significant digits.
    return static_cast<double>(thousandths_) / 1000.0;
}

char* Fixed3::write(char* out) const
{
    if (isOverflow()) {
        static constexpr std::string_view kText = kOverflowText;
        return std::copy(kText.begin(), kText.end(), out);
    }
    const std::uint64_t magnitude = thousandths_ < 0 ? std::uint64_t(-thousandths_) : std::uint64_t(thousandths_);
    if (thousandths_ < 0)
        *out++ = '-';
    out = std::to_chars(out, out + 24, magnitude / 1000).ptr;
    const auto decimals = static_cast<unsigned>(magnitude % 1000);
    *out++ = '.';
    *out++ = char('0' + decimals / 100);
    *out++ = char('0' + decimals / 10 % 10);
    *out++ = char('0' + decimals % 10);
    return out;
}

std::string Fixed3::text() const
{
    char buffer[kMaxChars];
    return std::string(buffer, write(buffer));
}

std::string Fixed3::trimmedText() const
{
    std::string s = text();
    if (isOverflow() || s.find('.') == std::string::npos)
        return s;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

Fixed3 roundedDecimal(double value)
{
    // About 4.6e15: beyond it a figure is an overflow.
    constexpr double kLargest = double(Fixed3::kMaxThousandths) / 1000;
    if (!std::isfinite(value) || std::fabs(value) >= kLargest)
        return Fixed3::overflow();
    // The shortest decimal: d.ddd...e[+-]x, at most 17 digits.
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
    std::uint64_t digits = 0;
    int count = 0;
    const char* p = buffer;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        digits = digits * 10 + std::uint64_t(*p - '0');
        ++count;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // value * 1000 = digits * 10^shift
    const int shift = exponent + 3 - (count - 1);
    std::uint64_t thousandths = digits;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k)
            thousandths *= 10;  // below 2^62 by the magnitude check
    } else if (shift <= -18) {
        thousandths = 0;  // digits < 10^17: less than half a thousandth
    } else {
        std::uint64_t divisor = 1;
        for (int k = 0; k < -shift; ++k)
            divisor *= 10;
        thousandths = digits / divisor;
        if ((digits % divisor) * 2 >= divisor)
            ++thousandths;  // half-way and above: away from zero
    }
    const auto magnitude = static_cast<std::int64_t>(thousandths);
    return Fixed3::fromThousandths(std::signbit(value) ? -magnitude : magnitude);
}

std::string formatFixed3(double value)
{
    if (!std::isfinite(value))
        return kOverflowText;
    const Fixed3 figure = roundedDecimal(value);
    if (!figure.isOverflow())
        return figure.text();
    // A whole number this large: its shortest decimal in full.
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    return std::string(buffer, end) + ".000";
}

std::string formatStation(Fixed3 metres)
{
    if (metres.isOverflow())
        return kOverflowText;
    const std::int64_t t = metres.thousandths();
    const std::uint64_t magnitude = t < 0 ? std::uint64_t(-t) : std::uint64_t(t);
    char buffer[Fixed3::kMaxChars + 4];
    char* out = buffer;
    if (t < 0)
        *out++ = '-';
    *out++ = 'K';
    out = std::to_chars(out, out + 24, magnitude / 1000000).ptr;
    *out++ = '+';
    const auto metresPart = static_cast<unsigned>(magnitude / 1000 % 1000);
    const auto decimals = static_cast<unsigned>(magnitude % 1000);
    *out++ = char('0' + metresPart / 100);
    *out++ = char('0' + metresPart / 10 % 10);
    *out++ = char('0' + metresPart % 10);
    *out++ = '.';
    *out++ = char('0' + decimals / 100);
    *out++ = char('0' + decimals / 10 % 10);
    *out++ = char('0' + decimals % 10);
    return std::string(buffer, out);
}

std::string formatStation(double metres)
{
    if (!std::isfinite(metres))
        return kOverflowText;
    const Fixed3 figure = roundedDecimal(metres);
    if (!figure.isOverflow())
        return formatStation(figure);
    // Beyond the figures' range: split the figure's text.
    std::string text = formatFixed3(metres);
    std::string sign;
    if (text.starts_with('-')) {
        sign = "-";
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    return sign + "K" + whole.substr(0, whole.size() - 3) + "+" + whole.substr(whole.size() - 3) + text.substr(point);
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
