// The exact running totals of the earthwork: volumes summed in fixed units,
// each row counted in or out.
#include "calc/earthwork.h"

#include <cmath>

#include "calc/exact_arithmetic.h"

namespace talvenor {
namespace {

// Units fine enough that a sum of millions of volumes rounds by far less
// than a figure's half-thousandth, values up to 2^56 m³ each.
constexpr double kUnitsPerCubicMetre = 0x1p48;
constexpr double kMostUnits = 0x1p104;

}  // namespace

void EarthworkEstimate::VolumeSum::add(double value, double error, int sign)
{
    const double scaled = value * kUnitsPerCubicMetre;
    const double scaledError = error * kUnitsPerCubicMetre;
    if (!(std::fabs(scaled) < kMostUnits) || !(scaledError < kMostUnits)) {
        overflows_ += sign;
        return;
    }
    // Within half a unit of the value; the error bound one unit more.
    const auto units = static_cast<Units>(std::nearbyint(scaled));
    const auto errorUnits = static_cast<Units>(std::ceil(scaledError)) + 1;
    value_ += sign * units;
    error_ += sign * errorUnits;
}

double EarthworkEstimate::VolumeSum::value() const { return static_cast<double>(value_) / kUnitsPerCubicMetre; }

double EarthworkEstimate::VolumeSum::errorBound() const
{
    // Both conversions to double round by at most a unit in the last place.
    const double v = value();
    return (static_cast<double>(error_) / kUnitsPerCubicMetre + exact::detail::rounding(v)) * exact::detail::kInflate;
}

EarthworkEstimate::VolumeSum EarthworkEstimate::VolumeSum::difference(const VolumeSum& a, const VolumeSum& b)
{
    VolumeSum d;
    d.value_ = a.value_ - b.value_;
    d.error_ = a.error_ + b.error_;
    d.overflows_ = a.overflows_ + b.overflows_;
    return d;
}

double EarthworkEstimate::fillTotal() const { return fill_.value(); }
double EarthworkEstimate::cutTotal() const { return cut_.value(); }

void EarthworkEstimate::count(const EarthworkRow& row, int sign)
{
    if (row.gapBefore)
        gapIntervals_ += sign;
    if (row.fillVolume)
        fill_.add(row.fillValue, row.fillError, sign);
    if (row.cutVolume)
        cut_.add(row.cutValue, row.cutError, sign);
}

}  // namespace talvenor
