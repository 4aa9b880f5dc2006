#pragma once

#include <string>

namespace talvenor {

// The shortest decimal text that reads back as the same double, written in
// plain notation: no exponent, no grouping, no trailing zeros, a point only
// when there are decimals, a leading zero before it for magnitudes below one
// ("0.0005", "-12.5", "100000000000000000000"). A negative zero keeps its
// sign ("-0"). Infinities, which have no plain form, are written as
// "1e999" and "-1e999": the smallest text that reads back as them.
std::string plainDecimal(double value);

}  // namespace talvenor
