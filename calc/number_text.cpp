#include "calc/number_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "calc/full_width.h"

namespace talvenor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return pos;
}

// The value of a decimal number that std::from_chars finds out of range: an
// infinity when its magnitude is too large, a zero when it is too small.
double outOfRange(std::string_view mantissa, long long exponent)
{
    // Decimal exponent of the first significant digit, from the digits alone.
    long long lead = 0;
    const std::size_t point = mantissa.find('.');
    const std::string_view intPart = mantissa.substr(0, point);
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
        lead = static_cast<long long>(intPart.size() - firstNonZero);
    } else if (point != std::string_view::npos) {
        const std::string_view frac = mantissa.substr(point + 1);
        lead = -static_cast<long long>(frac.find_first_not_of('0'));
    }
    return exponent + lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::string foldNumberText(std::string_view text)
{
    const std::string folded = foldFullWidth(text);
    if (folded.find('\xE2') == std::string::npos)
        return folded;
    std::string out;
    out.reserve(folded.size());
    for (std::size_t k = 0; k < folded.size(); ++k) {
        const std::string_view three = std::string_view(folded).substr(k, 3);
        if (three == "\xE2\x88\x92" || three == "\xE2\x80\x93") {
            out.push_back('-');
            k += 2;
            continue;
        }
        out.push_back(folded[k]);
    }
    return out;
}

bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimNumberBlanks(std::string_view text)
{
    while (!text.empty() && isNumberBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isNumberBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t decimalLength(std::string_view s, PointRule rule)
{
    std::size_t pos = skipDigits(s, 0);
    bool anyDigit = pos > 0;
    if (pos < s.size() && s[pos] == '.') {
        const std::size_t fracEnd = skipDigits(s, pos + 1);
        if (fracEnd > pos + 1 || (anyDigit && rule == PointRule::MayEndDigits)) {
            anyDigit = true;
            pos = fracEnd;
        }
    }
    if (!anyDigit)
        return 0;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const std::size_t expEnd = skipDigits(s, e);
        if (expEnd > e)
            pos = expEnd;
    }
    return pos;
}

std::size_t stationLength(std::string_view s, bool strict)
{
    if (s.empty() || (s[0] != 'K' && s[0] != 'k'))
        return 0;
    const std::size_t kmEnd = skipDigits(s, 1);
    if (kmEnd == 1 || kmEnd >= s.size() || s[kmEnd] != '+')
        return 0;
    const std::size_t mStart = kmEnd + 1;
    const std::size_t mEnd = skipDigits(s, mStart);
    if (strict) {
        const std::string_view metres = s.substr(mStart, mEnd - mStart);
        const std::size_t significant = metres.find_first_not_of('0');
        if (metres.empty() || (significant != std::string_view::npos && metres.size() - significant > 3))
            return 0;
    }
    std::size_t end = mEnd;
    if (mEnd + 1 < s.size() && s[mEnd] == '.' && isDigit(s[mEnd + 1]))
        end = skipDigits(s, mEnd + 1);
    return end == mStart ? 0 : end;
}

double decimalValue(std::string_view number)
{
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc::result_out_of_range)
        return value;
    const std::size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t k = e + 1;
        const bool negative = k < number.size() && number[k] == '-';
        if (k < number.size() && (number[k] == '+' || number[k] == '-'))
            ++k;
        for (; k < number.size(); ++k)
            if (exponent < 1'000'000'000)  // saturate: far beyond any double
                exponent = exponent * 10 + (number[k] - '0');
        if (negative)
            exponent = -exponent;
    }
    return outOfRange(number.substr(0, e), exponent);
}

double stationValue(std::string_view s)
{
    const std::size_t kmEnd = skipDigits(s, 1);
    const std::size_t mStart = kmEnd + 1;
    const std::size_t mEnd = skipDigits(s, mStart);
    const std::string_view km = s.substr(1, kmEnd - 1);
    const std::string_view metres = s.substr(mStart, mEnd - mStart);
    const std::string_view fraction = s.substr(mEnd);  // ".ddd" or empty
    constexpr std::size_t kExactDigits = 15;  // km*1000 + m stays below 2^63
    if (km.size() <= kExactDigits && metres.size() <= kExactDigits) {
        std::uint64_t whole = 0;
        for (char c : km)
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        std::uint64_t m = 0;
        for (char c : metres)
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        return decimalValue(std::to_string(whole * 1000 + m) + std::string(fraction));
    }
    return decimalValue(km) * 1000 + decimalValue(s.substr(mStart));
}

bool isDecimalText(std::string_view text)
{
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    return !text.empty() && decimalLength(text, PointRule::MayEndDigits) == text.size();
}

}  // namespace talvenor
