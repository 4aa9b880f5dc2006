#include "calc/exact_arithmetic.h"

#include <array>
#include <charconv>

namespace talvenor::exact {
namespace {

mpz_class powerOfTen(unsigned long exponent)
{
    // The powers a decimal of a double needs are made once.
    static const std::array<mpz_class, 40> kSmall = [] {
        std::array<mpz_class, 40> powers;
        for (unsigned long k = 0; k < powers.size(); ++k)
            mpz_ui_pow_ui(powers[k].get_mpz_t(), 10, k);
        return powers;
    }();
    if (exponent < kSmall.size())
        return kSmall[exponent];
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

mpz_class wholeOf(std::int64_t value)
{
    if constexpr (sizeof(long) >= sizeof(std::int64_t)) {
        mpz_class z;
        mpz_set_si(z.get_mpz_t(), static_cast<long>(value));
        return z;
    } else {
        return mpz_class(std::to_string(value), 10);
    }
}

mpq_class scaled(const mpz_class& mantissa, long exponent)
{
    if (exponent >= 0)
        return mpq_class(mantissa * powerOfTen(static_cast<unsigned long>(exponent)));
    mpq_class q(mantissa, powerOfTen(static_cast<unsigned long>(-exponent)));
    q.canonicalize();
    return q;
}

}  // namespace

mpq_class decimalValue(double x)
{
    if (x == 0 || !std::isfinite(x))
        return 0;  // not finite: never an input of a built alignment
    // d.ddd...e[+-]x with the fewest digits that read back as x: at most 17.
    char buffer[40];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::int64_t digits = 0;
    long count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        digits = digits * 10 + (*p - '0');
        ++count;
    }
    long exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    return scaled(wholeOf(negative ? -digits : digits), exponent - (count - 1));
}

mpq_class decimalValue(std::int64_t mantissa, int exponent)
{
    return scaled(wholeOf(mantissa), exponent);
}

Fixed3 rounded(Bounded x)
{
    const double t = x.value * 1000;
    const double e = (x.error * 1000 + detail::rounding(t)) * detail::kInflate;
    if (!(e < 0.25) || !(std::fabs(t) < 0x1p52))
        throw Undecided{};
    const double magnitude = std::fabs(t);
    const double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;  // exact
    // The half-thousandths on either side of t are whole ± 0.5; the lower one
    // is at least 0.5 away, more than the bound.
    if (std::fabs(fraction - 0.5) <= e)
        throw Undecided{};
    const auto thousandths = static_cast<std::int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    return Fixed3::fromThousandths(t < 0 ? -thousandths : thousandths);
}

Fixed3 rounded(const mpq_class& x)
{
    // floor(|x| * 1000 + 1/2) = floor((2000 |p| + q) / (2 q)) for x = p / q.
    const mpz_class numerator = 2000 * abs(x.get_num()) + x.get_den();
    const mpz_class denominator = 2 * x.get_den();
    mpz_class thousandths;
    mpz_fdiv_q(thousandths.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
    if (thousandths > mpz_class(std::to_string(Fixed3::kMaxThousandths), 10))
        return Fixed3::overflow();
    const auto magnitude = static_cast<std::int64_t>(thousandths.get_si());
    return Fixed3::fromThousandths(sgn(x) < 0 ? -magnitude : magnitude);
}

std::string decimalText(const mpq_class& x, int decimals)
{
    const mpz_class scale = powerOfTen(static_cast<unsigned long>(decimals));
    // floor(|x| * scale + 1/2), as for thousandths.
    const mpz_class numerator = 2 * scale * abs(x.get_num()) + x.get_den();
    mpz_class units;
    mpz_fdiv_q(units.get_mpz_t(), numerator.get_mpz_t(), mpz_class(2 * x.get_den()).get_mpz_t());
    std::string digits = units.get_str();
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    if (sgn(x) < 0 && units != 0)
        text.insert(0, 1, '-');
    return text;
}

}  // namespace talvenor::exact
