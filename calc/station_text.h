#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

// A figure as the profile's tables, files, window and messages show it: a
// value rounded to thousandths, half-way values away from zero. Its text has
// three decimals and a leading zero ("0.500", "-0.125"), never "-0.000"; its
// value() is the double nearest to that decimal, whose shortest text is the
// decimal itself (a spreadsheet cell holds 2.07, never 2.069999999999993 or
// -0). Figures beyond about 4.6e15 in magnitude, and values that are not
// finite, are an overflow and show "溢出".
class Fixed3 {
public:
    static constexpr std::int64_t kMaxThousandths = std::int64_t(1) << 62;

    constexpr Fixed3() = default;
    // Thousandths beyond kMaxThousandths in magnitude make an overflow.
    static constexpr Fixed3 fromThousandths(std::int64_t thousandths)
    {
        Fixed3 f;
        f.thousandths_ = thousandths > kMaxThousandths || thousandths < -kMaxThousandths ? kOverflow : thousandths;
        return f;
    }
    static constexpr Fixed3 overflow() { return fromThousandths(kOverflow); }

    constexpr bool isOverflow() const { return thousandths_ == kOverflow; }
    constexpr std::int64_t thousandths() const { return thousandths_; }
    double value() const;
    // The text, written at `out` (room for kMaxChars bytes); the end.
    static constexpr std::size_t kMaxChars = 32;
    char* write(char* out) const;
    std::string text() const;
    // The text without trailing zeros after the point, nor the point when
    // nothing follows it: "8000", "8000.5", "0.25", as a drawing writes a
    // radius or a ruler's elevation.
    std::string trimmedText() const;

    friend constexpr bool operator==(Fixed3, Fixed3) = default;
    friend constexpr auto operator<=>(Fixed3, Fixed3) = default;

private:
    static constexpr std::int64_t kOverflow = std::numeric_limits<std::int64_t>::min();
    std::int64_t thousandths_ = 0;
};

// The decimal a double stands for, rounded to a figure. A decimal typed with
// at most 15 significant digits is exactly the shortest decimal that reads
// back as its double (what std::to_chars writes), so that decimal is taken as
// the typed value: 1999.9995 rounds to 2000.000, although its double lies
// just below the half-way point.
Fixed3 roundedDecimal(double value);

// Station (桩号) notation: K, the whole kilometres, +, the metres padded to
// three integer digits, three decimals: K5+030.000, K12+345.678. The metres
// are rounded first as figures are, from the decimal the double stands for,
// so the rounding carries into the kilometres (5999.9996 m is K6+000.000,
// 1999.9995 m is K2+000.000). A negative chainage gets a leading minus sign:
// -K0+020.000.
std::string formatStation(double metres);
// A station that is already a figure.
std::string formatStation(Fixed3 metres);

// A chainage typed in metres (5030.5) or in K notation (K5+030.5, k5+30.5,
// -K0+020, with blanks around the plus or without the K: K0 + 820, 0+820),
// blanks around it allowed, full-width forms and typographic minus signs
// read as their ASCII twins (calc/number_text.h). Unlike the calculator's
// field conversion this is strict: any other text, or a value that is not
// finite, gives nothing.
std::optional<double> parseStation(std::string_view text);
// A number in plain decimal notation ("427.68", "-0.5", "+2", "1e3"), its
// whole digits perhaps grouped by commas in threes ("8,000", "1,234.5"),
// read as strictly as parseStation; never K notation.
std::optional<double> parseNumber(std::string_view text);

// The text of a plain double as a figure: the decimal it stands for (see
// roundedDecimal) with three decimals, rounded half away from zero, a leading
// zero ("0.500", "-0.125") and never "-0.000"; any finite magnitude is
// written in full. A value that is not finite gives "溢出".
std::string formatFixed3(double value);

}  // namespace talvenor
