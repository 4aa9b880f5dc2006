#include <algorithm>
#include <cmath>

#include "calc/terrain/terrain_limits.h"
#include "calc/terrain/terrain_sections.h"

namespace talvenor {
namespace {

// A side reaches its width when it ends this close to it, m.
constexpr double kWidthReached = 1e-6;

// One side of the section: from the centre along `direction` (a unit
// vector) for `width` m, `sign` giving the offsets' sign.
std::vector<SectionPoint> sectionSide(const TerrainModel& terrain, PlanXY centre, double centreHeight, PlanXY direction,
                                      double width, double sign, std::vector<TerrainCrossing>& crossings)
{
    std::vector<SectionPoint> side{{0.0, centreHeight}};
    if (!(width > 0))
        return side;
    const PlanXY end{centre.x + direction.x * width, centre.y + direction.y * width};
    crossings.clear();
    terrain.crossings(centre, end, crossings);
    auto groundAt = [&](double t) {
        return terrain.heightAt(centre.x + direction.x * width * t, centre.y + direction.y * width * t);
    };
    double last = 0;
    auto reach = [&](double t, double height) {
        if (t * width - last * width <= kWidthReached)
            return true;  // the centre, or a crossing already taken
        if (!groundAt((last + t) / 2))
            return false;
        side.push_back({sign * t * width, height});
        last = t;
        return true;
    };
    for (const TerrainCrossing& x : crossings)
        if (!reach(x.t, x.height))
            return side;
    if (const std::optional<double> h = groundAt(1.0))
        reach(1.0, *h);
    return side;
}

}  // namespace

bool CrossSectionGround::leftComplete() const
{
    return !left.empty() && -left.back().offset >= leftWidth - kWidthReached;
}

bool CrossSectionGround::rightComplete() const
{
    return !right.empty() && right.back().offset >= rightWidth - kWidthReached;
}

std::vector<SectionPoint> CrossSectionGround::acrossPoints() const
{
    std::vector<SectionPoint> points(left.rbegin(), left.rend());
    if (!right.empty())
        points.insert(points.end(), right.begin() + (left.empty() ? 0 : 1), right.end());
    return points;
}

namespace {

CrossSectionGround sectionAt(const Centreline& line, const TerrainModel& terrain, double station, double leftWidth,
                             double rightWidth, std::vector<TerrainCrossing>& crossings)
{
    // Widths beyond the bound (or not numbers) are held to it.
    auto held = [](double width) { return width > 0 ? std::min(width, kMaxSectionWidth) : 0.0; };
    leftWidth = held(leftWidth);
    rightWidth = held(rightWidth);
    CrossSectionGround section;
    section.station = station;
    section.centre = line.at(station);
    section.leftWidth = leftWidth;
    section.rightWidth = rightWidth;
    const PlanXY centre{section.centre.x, section.centre.y};
    const std::optional<double> h = terrain.heightAt(centre.x, centre.y);
    if (!h)
        return section;
    // To the right of the direction of travel: the azimuth turned a right
    // angle clockwise.
    const PlanXY right{-std::sin(section.centre.azimuth), std::cos(section.centre.azimuth)};
    section.right = sectionSide(terrain, centre, *h, right, rightWidth, 1, crossings);
    section.left = sectionSide(terrain, centre, *h, {-right.x, -right.y}, leftWidth, -1, crossings);
    return section;
}

}  // namespace

CrossSectionGround crossSectionGround(const Centreline& line, const TerrainModel& terrain, double station,
                                      double leftWidth, double rightWidth)
{
    std::vector<TerrainCrossing> crossings;
    return sectionAt(line, terrain, station, leftWidth, rightWidth, crossings);
}

std::vector<CrossSectionGround> crossSectionGrounds(const Centreline& line, const TerrainModel& terrain,
                                                    const std::vector<double>& stations, double leftWidth,
                                                    double rightWidth, std::stop_token stop)
{
    std::vector<CrossSectionGround> sections;
    sections.reserve(stations.size());
    std::vector<TerrainCrossing> crossings;
    for (double s : stations) {
        if (stop.stop_requested())
            break;
        sections.push_back(sectionAt(line, terrain, std::clamp(s, line.startStation(), line.endStation()), leftWidth,
                                     rightWidth, crossings));
    }
    return sections;
}

}  // namespace talvenor
