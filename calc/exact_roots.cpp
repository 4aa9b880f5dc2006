#include "calc/exact_roots.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace talvenor::exact {
namespace {

// The rational square root of a non-negative rational that is a square.
std::optional<mpq_class> rationalRoot(const mpq_class& x)
{
    if (sgn(x) < 0 || !mpz_perfect_square_p(x.get_num_mpz_t()) || !mpz_perfect_square_p(x.get_den_mpz_t()))
        return std::nullopt;
    mpz_class num, den;
    mpz_sqrt(num.get_mpz_t(), x.get_num_mpz_t());
    mpz_sqrt(den.get_mpz_t(), x.get_den_mpz_t());
    mpq_class root(num, den);
    root.canonicalize();
    return root;
}

Bounded boundedOf(const mpq_class& x)
{
    // get_d truncates: within one unit in the last place.
    const double v = x.get_d();
    return {v, detail::rounding(v)};
}

// The figure nearest 1000 x for an irrational x, found from a guess and
// checked by exact signs; an overflow beyond the figures' range.
Fixed3 nearestFigure(const Surd& x, double guess)
{
    const double scaled = guess * 1000;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= double(Fixed3::kMaxThousandths))
        return Fixed3::overflow();
    auto t = static_cast<std::int64_t>(std::llround(scaled));
    const Surd thousand = x * mpq_class(1000);
    // 1000 x - (t - 1/2) > 0 and (t + 1/2) - 1000 x > 0: t is the nearest.
    for (int tries = 0; tries < 64; ++tries) {
        const mpq_class half(1, 2);
        const mpq_class below = mpq_class(std::to_string(t), 10) - half;
        const mpq_class above = mpq_class(std::to_string(t), 10) + half;
        if (sign(Surd(thousand.a - below, thousand.b, thousand.d)) <= 0)
            --t;
        else if (sign(above - thousand) <= 0)
            ++t;
        else
            return Fixed3::fromThousandths(t);
    }
    return Fixed3::overflow();  // a guess this far off is no figure
}

}  // namespace

Surd::Surd(mpq_class a_, mpq_class b_, mpq_class d_) : a(std::move(a_)), b(std::move(b_)), d(std::move(d_))
{
    if (sgn(b) == 0) {
        d = 1;
        return;
    }
    if (const std::optional<mpq_class> root = rationalRoot(d)) {
        a += b * *root;
        b = 0;
        d = 1;
    }
}

Surd operator+(const mpq_class& x, const Surd& s) { return Surd(mpq_class(x + s.a), s.b, s.d); }
Surd operator-(const mpq_class& x, const Surd& s) { return Surd(mpq_class(x - s.a), mpq_class(-s.b), s.d); }
Surd operator*(const Surd& s, const mpq_class& x) { return Surd(mpq_class(s.a * x), mpq_class(s.b * x), s.d); }

Surd operator/(const mpq_class& x, const Surd& s)
{
    if (sgn(s.b) == 0)
        return Surd(mpq_class(x / s.a));
    // x / (a + b√d) = x (a - b√d) / (a² - b² d), the denominator not zero for an irrational √d.
    const mpq_class denominator = s.a * s.a - s.b * s.b * s.d;
    return Surd(mpq_class(x * s.a / denominator), mpq_class(-x * s.b / denominator), s.d);
}

Bounded signedRoot(const Bounded& x, int sign)
{
    const double low = x.value - x.error;
    if (!(low > 0) || !std::isfinite(x.value))
        throw Undecided{};
    const double v = std::sqrt(x.value);
    // |√t - √v| = |t - v| / (√t + √v) <= error / √(value - error).
    const double e = (x.error / std::sqrt(low) + detail::rounding(v)) * detail::kInflate * detail::kInflate;
    return {sign < 0 ? -v : v, e};
}

Surd signedRoot(const mpq_class& x, int sign) { return Surd(0, sign < 0 ? -1 : 1, x); }

int sign(const Surd& s)
{
    const int sa = sgn(s.a);
    const int sb = sgn(s.b);
    if (sb == 0 || sa == sb)
        return sa != 0 ? sa : sb;
    if (sa == 0)
        return sb;
    // Opposite signs: the larger of a² and b² d wins (never equal for an irrational √d).
    return cmp(mpq_class(s.a * s.a), mpq_class(s.b * s.b * s.d)) > 0 ? sa : sb;
}

Bounded approximately(const Surd& s)
{
    if (sgn(s.b) == 0)
        return boundedOf(s.a);
    return boundedOf(s.a) + boundedOf(s.b) * signedRoot(boundedOf(s.d), 1);
}

Fixed3 rounded(const Surd& s)
{
    if (sgn(s.b) == 0)
        return rounded(s.a);
    return nearestFigure(s, s.a.get_d() + s.b.get_d() * std::sqrt(s.d.get_d()));
}

Fixed3 roundedSum(const std::vector<Surd>& terms)
{
    SurdSum sum;
    for (const Surd& t : terms)
        sum.add(t);
    return sum.rounded();
}

void SurdSum::add(const Surd& term)
{
    rational_ += term.a;
    if (sgn(term.b) != 0)
        roots_[term.d] += term.b;
}

Fixed3 SurdSum::rounded() const
{
    // The rational parts and the roots of each radicand added up exactly.
    const mpq_class& rational = rational_;
    std::map<mpq_class, mpq_class> roots;  // radicand -> coefficient
    for (const auto& [radicand, coefficient] : roots_)
        if (sgn(coefficient) != 0)
            roots[radicand] += coefficient;
    if (roots.empty())
        return exact::rounded(rational);
    if (roots.size() == 1)
        return exact::rounded(Surd(rational, roots.begin()->second, roots.begin()->first));

    // Roots of several radicands: 1000 × the sum in ever finer floating
    // point, each operation within a relative 2^(2 - precision), until it
    // lies clear of a half-thousandth.
    std::int64_t thousandths = 0;
    for (unsigned long precision = 128; precision <= 8192; precision *= 2) {
        const mpf_class unit = [&] {
            mpf_class u(1, precision);
            mpf_div_2exp(u.get_mpf_t(), u.get_mpf_t(), precision - 4);
            return u;
        }();
        mpf_class sum(mpq_class(rational * 1000), precision);
        mpf_class magnitude(abs(sum), precision);
        for (const auto& [radicand, coefficient] : roots) {
            mpf_class root(radicand, precision);
            mpf_sqrt(root.get_mpf_t(), root.get_mpf_t());
            const mpf_class term(mpf_class(mpq_class(coefficient * 1000), precision) * root, precision);
            sum += term;
            magnitude += abs(term);
        }
        // Every value's error is within `unit` of the magnitudes that went in.
        const mpf_class bound(magnitude * unit * double(roots.size() + 4), precision);
        const mpf_class whole = floor(mpf_class(abs(sum) + 0.5, precision));
        const mpf_class distance = abs(mpf_class(abs(sum) - whole, precision));  // from the nearest whole
        if (cmp(abs(whole), mpf_class(double(Fixed3::kMaxThousandths))) >= 0)
            return Fixed3::overflow();
        thousandths = static_cast<std::int64_t>(whole.get_d()) * (sgn(sum) < 0 ? -1 : 1);
        // Clear of the half-way points on either side of the whole figure.
        if (cmp(mpf_class(0.5 - distance, precision), bound) > 0)
            return Fixed3::fromThousandths(thousandths);
    }
    return Fixed3::fromThousandths(thousandths);  // closer than 2^-8000: taken as worked out
}

}  // namespace talvenor::exact
