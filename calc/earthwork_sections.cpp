#include "calc/earthwork_sections.h"

#include <algorithm>
#include <cmath>

namespace talvenor {
namespace {

// The template's height above the ground is linear between breaks; these
// sum its positive part (fill) and negative part (cut) over a stretch.
struct Areas {
    double fill = 0;
    double cut = 0;
    void add(double u0, double f0, double u1, double f1)
    {
        const double width = u1 - u0;
        if (!(width > 0))
            return;
        if ((f0 >= 0) == (f1 >= 0) || f0 == 0 || f1 == 0) {
            const double area = (f0 + f1) / 2 * width;
            (area >= 0 ? fill : cut) += std::abs(area);
            return;
        }
        const double zero = u0 + f0 / (f0 - f1) * width;
        (f0 > 0 ? fill : cut) += std::abs(f0) * (zero - u0) / 2;
        (f1 > 0 ? fill : cut) += std::abs(f1) * (u1 - zero) / 2;
    }
};

struct Side {
    std::optional<double> daylight;  // distance from the centre
    double reach = 0;                // how far the template is drawn
    double reachHeight = 0;
};

// One side of the section, its ground points given outward (|offset| is
// the distance u from the centre): the template meets the ground, the
// areas between them are added.
Side sideOf(const std::vector<SectionPoint>& ground, double design, const EarthworkTemplate& shape, Areas& areas)
{
    Side side{std::nullopt, 0, design};
    const double edge = shape.roadbedWidth / 2;
    // The ground's breaks and the roadbed's edge, outward.
    std::vector<SectionPoint> breaks;  // (u, ground)
    for (std::size_t k = 0; k < ground.size(); ++k) {
        const double u = std::abs(ground[k].offset);
        if (k > 0 && breaks.back().offset < edge && u > edge) {
            const SectionPoint& p = breaks.back();
            breaks.push_back({edge, p.elevation + (ground[k].elevation - p.elevation) * (edge - p.offset) / (u - p.offset)});
        }
        breaks.push_back({u, ground[k].elevation});
    }
    // Fill or cut by the ground at the edge; while the ground does not reach
    // the edge, the roadbed alone.
    bool fill = true;
    for (const SectionPoint& p : breaks)
        if (p.offset == edge)
            fill = design >= p.elevation;
    const double ratio = fill ? shape.fillSlope : shape.cutSlope;
    auto templateAt = [&](double u) {
        if (u <= edge || !(ratio > 0))
            return design;  // with a ratio of 0 the face stands vertical at the edge
        return fill ? design - (u - edge) / ratio : design + (u - edge) / ratio;
    };
    for (std::size_t k = 0; k < breaks.size(); ++k) {
        const double u1 = breaks[k].offset;
        const double f1 = templateAt(u1) - breaks[k].elevation;
        if (k > 0) {
            const double u0 = breaks[k - 1].offset;
            const double f0 = templateAt(u0) - breaks[k - 1].elevation;
            // Beyond the edge the slope meets the ground where the template
            // comes down to it (fill) or up to it (cut).
            if (u0 >= edge && (fill ? f1 <= 0 : f1 >= 0)) {
                const double at = f0 == f1 ? u0 : u0 + f0 / (f0 - f1) * (u1 - u0);
                areas.add(u0, f0, at, 0);
                side.daylight = at;
                side.reach = at;
                side.reachHeight = templateAt(at);
                return side;
            }
            areas.add(u0, f0, u1, f1);
        }
        side.reach = u1;
        side.reachHeight = templateAt(u1);
        if (u1 == edge && (f1 == 0 || !(ratio > 0))) {
            side.daylight = edge;
            side.reachHeight = breaks[k].elevation;
            return side;
        }
    }
    return side;
}

}  // namespace

SectionEarthwork sectionEarthwork(const CrossSectionGround& ground, double designElevation,
                                  const EarthworkTemplate& shape)
{
    SectionEarthwork section;
    section.station = ground.station;
    section.designElevation = designElevation;
    section.hasGround = ground.centreElevation().has_value();
    if (!section.hasGround)
        return section;
    Areas areas;
    const Side left = sideOf(ground.left, designElevation, shape, areas);
    const Side right = sideOf(ground.right, designElevation, shape, areas);
    section.fillArea = areas.fill;
    section.cutArea = areas.cut;
    if (left.daylight)
        section.leftDaylight = -*left.daylight;
    if (right.daylight)
        section.rightDaylight = *right.daylight;
    const double edge = shape.roadbedWidth / 2;
    auto& line = section.templateLine;
    auto outer = [&](const Side& side, double sign) {
        if (side.reach > edge || (side.reach == edge && side.reachHeight != designElevation)) {
            line.push_back({sign * side.reach, side.reachHeight});
            line.push_back({sign * edge, designElevation});
        } else {
            line.push_back({sign * side.reach, designElevation});
        }
    };
    outer(left, -1);
    outer(right, 1);
    std::sort(line.begin(), line.end(), [](const SectionPoint& p, const SectionPoint& q) { return p.offset < q.offset; });
    return section;
}

std::optional<SectionVolume> volumeBetween(const SectionEarthwork& a, const SectionEarthwork& b, VolumeRule rule)
{
    if (!a.hasGround || !b.hasGround)
        return std::nullopt;
    const double length = std::abs(b.station - a.station);
    auto volume = [&](double a1, double a2) {
        if (rule == VolumeRule::Prismoidal)
            return (a1 + a2 + std::sqrt(a1 * a2)) * length / 3;
        return (a1 + a2) * length / 2;
    };
    return SectionVolume{volume(a.fillArea, b.fillArea), volume(a.cutArea, b.cutArea), a.complete() && b.complete()};
}

}  // namespace talvenor
