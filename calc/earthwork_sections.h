#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "calc/job.h"
#include "calc/terrain/terrain_sections.h"

namespace talvenor {

// The earthwork of one cross section on the ground as the terrain gives it
// (not level): the template, a level roadbed of width B at the design
// elevation with side slopes 1:m down in fill and 1:n up in cut from its
// edges (fill or cut by whether the ground at the edge is below or above
// the roadbed), meets the cross-section ground at the daylight points
// (坡脚 in fill, 坡顶 in cut); the fill and cut areas are those of the
// polygon between the template and the ground from one daylight point to
// the other, where the template lies above the ground (fill) or below it
// (cut). Where a side's ground ends before its slope meets it, that side
// has no daylight point and its areas are counted only as far as the
// ground goes: the section is incomplete, and says so.
struct SectionEarthwork {
    double station = 0;
    double designElevation = 0;
    bool hasGround = false;               // the centre has ground
    double fillArea = 0;                  // m²
    double cutArea = 0;                   // m²
    std::optional<double> leftDaylight;   // offset, negative
    std::optional<double> rightDaylight;  // offset, positive
    // The template from the left daylight point (or the end of the ground)
    // to the right one, offsets increasing.
    std::vector<SectionPoint> templateLine;

    bool complete() const { return hasGround && leftDaylight && rightDaylight; }
};

SectionEarthwork sectionEarthwork(const CrossSectionGround& ground, double designElevation,
                                  const EarthworkTemplate& shape);

// How volumes between two sections are reckoned: by average end areas,
// V = (A1 + A2) L / 2, or with the prismoidal correction as Chinese road
// practice takes it, the frustum (棱台) formula V = (A1 + A2 + √(A1 A2)) L / 3,
// which is less where the two areas differ much.
enum class VolumeRule { AverageEndArea, Prismoidal };

struct SectionVolume {
    double fill = 0;  // m³
    double cut = 0;   // m³
    // Both sections have ground and reach their daylight points.
    bool complete = false;
};

// The volumes between two sections, over the distance between their
// stations; fill and cut each from their own areas. None when either
// section has no ground.
std::optional<SectionVolume> volumeBetween(const SectionEarthwork& a, const SectionEarthwork& b, VolumeRule rule);

// What this earthwork is, said wherever it is shown or written.
inline constexpr std::string_view kSectionEarthworkNote =
    "土方按地面模型的横断面计算：路基宽 B、填方边坡 1:m、挖方边坡 1:n 的断面与实测横断面地面线相交，"
    "面积为两者之间的多边形面积，不是横断面设计的土方数量。";

}  // namespace talvenor
