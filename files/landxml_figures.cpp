#include "files/landxml_figures.h"

#include <cmath>

#include "calc/station_text.h"
#include "files/landxml.h"

namespace talvenor {

// Metres per linear unit, for the units LandXML names.
std::optional<double> landXmlMetresPerUnit(QStringView unit)
{
    struct Unit {
        const char* name;
        double metres;
    };
    static constexpr Unit kUnits[] = {
        {"meter", 1.0},         {"millimeter", 0.001}, {"centimeter", 0.01},
        {"kilometer", 1000.0},  {"foot", 0.3048},      {"USSurveyFoot", 1200.0 / 3937.0},
    };
    for (const Unit& u : kUnits)
        if (unit == QLatin1StringView(u.name))
            return u.metres;
    return std::nullopt;
}

// The radius of a curve whose length a file gives, in metres. Files hold
// lengths rounded to some decimals (this program writes six), and a length
// so rounded stands for the radii whose lengths round to it: the radius read
// is the one of them with the fewest significant digits (and at most three
// decimals), so R 8000 over a change of 1/30, written 266.666667, reads as
// 8000, not 8000.00001. Failing that, a radius within a micrometre of one
// with three decimals is that one; any other is taken as it comes.
double radiusOfLength(double lengthInUnits, double gradeChange, double metresPerUnit)
{
    const double length = lengthInUnits * metresPerUnit;
    const double radius = length / gradeChange;
    const double tolerance = 5e-7 * metresPerUnit + 1e-12 * length;
    if (std::isfinite(radius) && radius > 0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(radius)));
        // The nearest radius with `digits` significant digits is the first
        // candidate of that length to fall within the lengths' rounding.
        for (int digits = 1; digits - 1 - magnitude <= 3 && digits <= 17; ++digits) {
            const int decimals = digits - 1 - magnitude;
            const double scale = std::pow(10.0, std::abs(decimals));  // exact up to 10^22
            const double candidate = decimals >= 0 ? std::round(radius * scale) / scale
                                                   : std::round(radius / scale) * scale;
            if (std::abs(candidate * gradeChange - length) <= tolerance)
                return candidate;
        }
    }
    const Fixed3 figure = roundedDecimal(radius);
    if (!figure.isOverflow() && std::abs(radius - figure.value()) <= 1e-6)
        return figure.value();
    return radius;
}

}  // namespace talvenor
