#pragma once

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "calc/station_text.h"

// The two ways a profile figure is worked out: quickly in double arithmetic
// with a rigorous bound on the error (Bounded), and, only when that bound
// reaches a boundary that matters (a rounding boundary, the sign of a
// comparison), exactly in rational arithmetic (GMP's mpq_class). Formulas are
// written once, as templates over the number type, and run on either.
namespace talvenor::exact {

// Thrown by the fast path when a comparison or a rounding lies within the
// error bound of its boundary; the caller then works the figure out exactly.
struct Undecided {};

namespace detail {
// A bound on the rounding of one operation whose result is v: twice the unit
// roundoff of |v|, and a floor for results in the subnormal range.
inline double rounding(double v) { return std::fabs(v) * 0x1p-52 + 0x1p-1060; }
// The bounds are themselves computed in double arithmetic; each is enlarged
// by far more than the few roundings that went into it.
constexpr double kInflate = 1 + 0x1p-40;
}  // namespace detail

// A double with a bound on its distance from the exact value it stands for.
// An infinity or NaN anywhere makes every comparison undecided.
struct Bounded {
    double value = 0;
    double error = 0;

    // A typed value: its double is within half a unit in the last place of
    // the decimal the user typed (the shortest decimal of the double).
    static Bounded typed(double x) { return {x, detail::rounding(x)}; }
    // A value the double holds exactly (small integers).
    static Bounded exactly(double x) { return {x, 0}; }

    friend Bounded operator+(Bounded a, Bounded b)
    {
        const double v = a.value + b.value;
        return {v, (a.error + b.error + detail::rounding(v)) * detail::kInflate};
    }
    friend Bounded operator-(Bounded a, Bounded b)
    {
        const double v = a.value - b.value;
        return {v, (a.error + b.error + detail::rounding(v)) * detail::kInflate};
    }
    friend Bounded operator-(Bounded a) { return {-a.value, a.error}; }
    friend Bounded operator*(Bounded a, Bounded b)
    {
        const double v = a.value * b.value;
        const double e = std::fabs(a.value) * b.error + std::fabs(b.value) * a.error + a.error * b.error;
        return {v, (e + detail::rounding(v)) * detail::kInflate};
    }
    friend Bounded operator/(Bounded a, Bounded b)
    {
        const double d = std::fabs(b.value);
        if (!(d > b.error))
            throw Undecided{};  // the divisor may be zero
        const double v = a.value / b.value;
        const double e = (a.error * d + std::fabs(a.value) * b.error) / ((d - b.error) * d);
        return {v, (e + detail::rounding(v)) * detail::kInflate};
    }
};

inline Bounded absolute(Bounded a) { return {std::fabs(a.value), a.error}; }
inline mpq_class absolute(const mpq_class& a) { return abs(a); }

// -1, 0 or +1; the fast path throws Undecided when the bound allows either side.
inline int sign(Bounded a)
{
    if (a.value > a.error)
        return 1;
    if (a.value < -a.error)
        return -1;
    if (a.value == 0 && a.error == 0)
        return 0;
    throw Undecided{};
}
inline int sign(const mpq_class& a) { return sgn(a); }

// The order of two typed values: that of their doubles, since a decimal read
// back rounds to the nearest double and rounding keeps order, and equal
// doubles have one shortest decimal.
inline int compareTyped(double a, double b) { return (a > b) - (a < b); }

// The decimal a double stands for (its shortest round-trip decimal), and a
// decimal given as mantissa × 10^exponent.
mpq_class decimalValue(double x);
mpq_class decimalValue(std::int64_t mantissa, int exponent);

// The figure of a value: rounded to thousandths, half-way values away from zero.
Fixed3 rounded(Bounded x);  // throws Undecided near a half-thousandth
Fixed3 rounded(const mpq_class& x);
// Rounded to `decimals` decimals, written without trailing zeros.
std::string decimalText(const mpq_class& x, int decimals);

// Inputs and constants in either number type.
template <class Num> Num typed(double x);
template <> inline Bounded typed<Bounded>(double x) { return Bounded::typed(x); }
template <> inline mpq_class typed<mpq_class>(double x) { return decimalValue(x); }

template <class Num> Num whole(long n);
template <> inline Bounded whole<Bounded>(long n) { return Bounded::exactly(double(n)); }
template <> inline mpq_class whole<mpq_class>(long n) { return mpq_class(n); }

// Runs `formula` (a generic lambda []<class Num>() {...}) in the fast
// arithmetic, and again exactly when the fast one cannot decide.
template <class Formula>
auto decide(Formula&& formula)
{
    try {
        return formula.template operator()<Bounded>();
    } catch (const Undecided&) {
        return formula.template operator()<mpq_class>();
    }
}

}  // namespace talvenor::exact
