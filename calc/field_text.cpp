#include "calc/field_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "calc/full_width.h"

namespace talvenor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Folds the full-width forms, drops the ignored blanks (the ideographic space
// among them), and reads the minus sign U+2212 and the en dash U+2013 of text
// copied out of documents as '-'.
std::string normalise(std::string_view text)
{
    const std::string folded = foldFullWidth(text);
    std::string out;
    out.reserve(folded.size());
    for (std::size_t k = 0; k < folded.size(); ++k) {
        const char c = folded[k];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        const std::string_view three = std::string_view(folded).substr(k, 3);
        if (three == "\xE2\x88\x92" || three == "\xE2\x80\x93") {
            out.push_back('-');
            k += 2;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::size_t skipDigits(std::string_view s, std::size_t pos)
{
    while (pos < s.size() && isDigit(s[pos]))
        ++pos;
    return pos;
}

// Value of a decimal number that std::from_chars finds out of range: an
// infinity when its magnitude is too large, a zero when it is too small.
double outOfRange(std::string_view mantissa, long long exponent, bool negative)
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
    const bool huge = exponent + lead > 0;
    const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

double leadingDecimal(std::string_view s)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    pos = skipDigits(s, pos);
    bool anyDigit = pos > mantissaStart;
    if (pos + 1 < s.size() && s[pos] == '.' && isDigit(s[pos + 1])) {
        pos = skipDigits(s, pos + 1);
        anyDigit = true;
    }
    if (!anyDigit)
        return 0;
    const std::size_t mantissaEnd = pos;

    long long exponent = 0;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t e = pos + 1;
        bool expNegative = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) {
            expNegative = s[e] == '-';
            ++e;
        }
        if (e < s.size() && isDigit(s[e])) {
            for (; e < s.size() && isDigit(s[e]); ++e) {
                if (exponent < 1'000'000'000)  // saturate: far beyond any double
                    exponent = exponent * 10 + (s[e] - '0');
            }
            if (expNegative)
                exponent = -exponent;
            pos = e;
        }
    }

    double value = 0;
    const std::string_view number = s.substr(mantissaStart, pos - mantissaStart);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        return outOfRange(s.substr(mantissaStart, mantissaEnd - mantissaStart), exponent, negative);
    (void)end;
    return negative ? -value : value;
}

// K<km>+<metres>: the sum is formed in decimal, so K12+345.6 reads exactly
// as 12345.6 would.
double stationChainage(std::string_view s)
{
    const std::size_t kmEnd = skipDigits(s, 1);
    if (kmEnd == 1 || kmEnd >= s.size() || s[kmEnd] != '+')
        return 0;
    const std::size_t mStart = kmEnd + 1;
    std::size_t mEnd = skipDigits(s, mStart);
    std::size_t fracEnd = mEnd;
    if (mEnd + 1 < s.size() && s[mEnd] == '.' && isDigit(s[mEnd + 1]))
        fracEnd = skipDigits(s, mEnd + 1);
    if (fracEnd == mStart)
        return 0;

    const std::string_view km = s.substr(1, kmEnd - 1);
    const std::string_view metres = s.substr(mStart, mEnd - mStart);
    const std::string_view fraction = s.substr(mEnd, fracEnd - mEnd);  // ".ddd" or empty
    constexpr std::size_t kExactDigits = 15;  // km*1000 + m stays below 2^63
    if (km.size() <= kExactDigits && metres.size() <= kExactDigits) {
        std::uint64_t whole = 0;
        for (char c : km)
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        std::uint64_t m = 0;
        for (char c : metres)
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        return leadingDecimal(std::to_string(whole * 1000 + m) + std::string(fraction));
    }
    return leadingDecimal(km) * 1000 + leadingDecimal(s.substr(mStart, fracEnd - mStart));
}

}  // namespace

double fieldTextToNumber(std::string_view text)
{
    const std::string s = normalise(text);
    if (!s.empty() && (s[0] == 'K' || s[0] == 'k'))
        return stationChainage(s);
    return leadingDecimal(s);
}

}  // namespace talvenor
