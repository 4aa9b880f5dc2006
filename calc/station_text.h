#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

// Station (桩号) notation: K, the whole kilometres, +, the metres padded to
// three integer digits, three decimals: K5+030.000, K12+345.678. The metres
// are rounded first as result figures are, so the rounding carries into the
// kilometres (5999.9996 m is K6+000.000). A negative chainage gets a leading
// minus sign: -K0+020.000.
std::string formatStation(double metres);

// A chainage typed in metres (5030.5) or in K notation (K5+030.5, k5+30.5,
// -K0+020), blanks around it allowed, full-width forms and typographic
// minus signs read as their ASCII twins (calc/number_text.h). Unlike the
// calculator's field conversion this is strict: any other text, or a value
// that is not finite, gives nothing.
std::optional<double> parseStation(std::string_view text);
// A number in plain decimal notation ("427.68", "-0.5", "+2", "1e3"), read
// as strictly as parseStation; never K notation.
std::optional<double> parseNumber(std::string_view text);

// A table figure: three decimals, rounded as the calculator's result fields
// round (half away from zero), with a leading zero ("0.500", "-0.125") and
// never "-0.000". A value that is not finite gives "溢出".
std::string formatFixed3(double value);

}  // namespace talvenor
