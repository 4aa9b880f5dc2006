#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "calc/plan/horizontal_alignment.h"

namespace talvenor {

// An element of a centreline as another program's file gives it (a LandXML
// CoordGeom), in metres, X north and Y east.
struct GivenElement {
    enum class Kind : std::uint8_t { Line, Arc, Spiral };
    Kind kind = Kind::Line;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    double centreX = 0, centreY = 0;  // Arc
    double radius = 0;                // Arc: R as given; 0 to take it from the centre
    double length = 0;                // Spiral
    // Spiral: the radii at its ends, one of them infinite (from or to a straight).
    double radiusStart = 0, radiusEnd = 0;
    Turn turn = Turn::None;           // Arc, Spiral: cw is Right
    std::string name;                 // how messages name it, e.g. 第 12 行 <Spiral>
};

// Ends of elements this close are one point, and a route through points
// this close to the elements' ends is theirs: files round coordinates.
inline constexpr double kElementTolerance = 0.005;  // m

// The intersection points of a centreline of elements: where they run
// tangent, spiral (clothoid from a straight), circular arc, spiral, tangent
// (either spiral, or the arc, may be missing; the spirals may meet without
// an arc), the JD is where the tangents before and after meet, R is the
// arc's radius, Ls1 and Ls2 the spirals' lengths; QD is the first element's
// start and ZD the last one's end. Refused, with every reason in Chinese
// naming the element: elements that do not join; two straights at an angle
// (a turn without a curve); two arcs in a row (复曲线); a spiral between two
// arcs or between two radii (卵形); a spiral out of an arc with none before
// it; a spiral whose radius differs from its arc's; turns that disagree;
// tangents that meet behind the curve; and a route of those points that does
// not pass within kElementTolerance of every element's ends.
std::variant<PlanLayout, std::vector<std::string>> planFromElements(const std::vector<GivenElement>& elements,
                                                                    double startStation);

// Whether a route passes within kElementTolerance of the elements' ends, curve
// for curve: empty when it does, else why not.
std::string planMismatch(const HorizontalAlignment& alignment, const std::vector<GivenElement>& elements);

}  // namespace talvenor
