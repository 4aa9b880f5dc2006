#include "calc/optimiser/section_areas.h"

namespace talvenor {
namespace {

// ∫₀¹ a(h1 + t (h2 - h1)) dt for a(h) = h (B + s h) where h > 0 and 0
// elsewhere, and its two partial derivatives.
struct Integral {
    double value = 0, d1 = 0, d2 = 0;
};

Integral positivePart(double h1, double h2, double B, double s)
{
    Integral r;
    if (h1 <= 0 && h2 <= 0)
        return r;
    if (h1 >= 0 && h2 >= 0) {
        r.value = B * (h1 + h2) / 2 + s * (h1 * h1 + h1 * h2 + h2 * h2) / 3;
        r.d1 = B / 2 + s * (2 * h1 + h2) / 3;
        r.d2 = B / 2 + s * (h1 + 2 * h2) / 3;
        return r;
    }
    // One end positive: the part from it to the zero point.
    const bool firstPositive = h1 > 0;
    const double u = firstPositive ? h1 : h2;
    const double d = firstPositive ? h1 - h2 : h2 - h1;  // u plus the other end's depth
    const double n = B * u * u / 2 + s * u * u * u / 3;
    const double dOwn = (B * u + s * u * u) / d - n / (d * d);
    const double dOther = n / (d * d);
    r.value = n / d;
    r.d1 = firstPositive ? dOwn : dOther;
    r.d2 = firstPositive ? dOther : dOwn;
    return r;
}

}  // namespace

SectionAreas LevelGroundAreas::areas(std::size_t, double height) const
{
    // As earthworkRow computes them.
    SectionAreas a;
    if (height >= 0)
        a.fill = height * (shape_.roadbedWidth + shape_.fillSlope * height);
    else
        a.cut = -height * (shape_.roadbedWidth + shape_.cutSlope * -height);
    return a;
}

VolumeBound LevelGroundAreas::volumeBound(std::size_t, double length, double h1, double h2) const
{
    const Integral fill = positivePart(h1, h2, shape_.roadbedWidth, shape_.fillSlope);
    const Integral cut = positivePart(-h1, -h2, shape_.roadbedWidth, shape_.cutSlope);
    VolumeBound b;
    b.fill = length * fill.value;
    b.fillD1 = length * fill.d1;
    b.fillD2 = length * fill.d2;
    b.cut = length * cut.value;
    b.cutD1 = -length * cut.d1;
    b.cutD2 = -length * cut.d2;
    return b;
}

}  // namespace talvenor
