#pragma once

#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "calc/exact_arithmetic.h"

// Square roots in both arithmetics, for the one figure of the profile that
// is not rational: where a vertical curve crosses a straight ground line
// (the earthwork's zero point), the root of a quadratic.
namespace talvenor::exact {

// a + b √d with rationals and d > 0 not a square of one (b is 0 for a
// rational). Exact; only what the zero point needs of arithmetic.
struct Surd {
    mpq_class a;
    mpq_class b;
    mpq_class d = 1;

    Surd() = default;
    Surd(const mpq_class& rational) : a(rational) {}  // NOLINT: a rational is a surd
    Surd(mpq_class a_, mpq_class b_, mpq_class d_);

    friend Surd operator+(const mpq_class& x, const Surd& s);
    friend Surd operator-(const mpq_class& x, const Surd& s);
    friend Surd operator*(const Surd& s, const mpq_class& x);
    friend Surd operator/(const mpq_class& x, const Surd& s);  // s not zero
};

// ±√x with the sign given (x ≥ 0): the fast one throws Undecided where x
// may be zero or below, the exact one is rational where x is a square.
Bounded signedRoot(const Bounded& x, int sign);
Surd signedRoot(const mpq_class& x, int sign);

// What a root of either arithmetic is.
template <class Num>
using Root = std::conditional_t<std::is_same_v<Num, Bounded>, Bounded, Surd>;

int sign(const Surd& s);
Fixed3 rounded(const Surd& s);
// The sum of surds of any radicands, rounded as figures are: decided in
// exact rationals where they are, and where radicands differ, in
// floating point of growing precision with a rigorous bound until the
// rounding is clear (a sum of roots never lies on a half-thousandth unless
// it is rational).
Fixed3 roundedSum(const std::vector<Surd>& terms);
// The same added up as the terms come, keeping one coefficient a radicand.
class SurdSum {
public:
    void add(const Surd& term);
    Fixed3 rounded() const;

private:
    mpq_class rational_ = 0;
    std::map<mpq_class, mpq_class> roots_;  // radicand -> coefficient
};
// The double nearest a surd, with a bound on its distance from it.
Bounded approximately(const Surd& s);

}  // namespace talvenor::exact
