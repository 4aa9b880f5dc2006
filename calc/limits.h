#pragma once

#include <cstddef>
#include <string>

namespace talvenor {

// The bounds every reader, the window and the command-line tool hold inputs
// to, and the one message for each. A reader refuses a file on reaching a
// bound, before it has built anything from the rest.

// Grade change points of one alignment.
inline constexpr std::size_t kMaxAlignmentPoints = 100'000;
// Points of one ground line.
inline constexpr std::size_t kMaxGroundPoints = 2'000'000;
// Route features (controls and structures) of one job.
inline constexpr std::size_t kMaxRouteFeatures = 50'000;
// Points (QD, the intersection points, ZD) of one route in plan.
inline constexpr std::size_t kMaxPlanPoints = 100'000;
// Nesting of XML elements; a LandXML file from any design program stays
// below ten levels.
inline constexpr int kMaxXmlDepth = 64;
// Problems listed one by one; the rest are counted in one line.
inline constexpr std::size_t kMaxListedProblems = 100;

// The most rows a station table has, multiples and feature stations alike;
// the engine, the window and the command-line tool refuse a longer one.
// Why this many: the command-line tool must stay under 1 GB on any input; a
// row costs it some 80 bytes and its CSV text about as much (the report cells
// are made a row at a time), some 150 MB at the limit measured with a ground
// line; and 1,000 km at 1 m is more than any one road's profile asks for.
inline constexpr std::size_t kMaxStationTableRows = 1'000'000;

// Magnitudes within which the profile's arithmetic holds every figure it
// prints to the millimetre: chainages and elevations of points, ground
// lines and features, and vertical curve radii.
inline constexpr double kMaxChainageMetres = 10'000'000;  // 10,000 km
inline constexpr double kMaxElevationMetres = 100'000;    // 100 km
inline constexpr double kMaxRadiusMetres = 10'000'000;    // 10,000 km
// Plan coordinates X and Y: projected coordinates with the zone number before
// the easting (Y = 38 500 000 m) stay below it, and a double still holds them
// to some 15 nm. Radii and spiral lengths in plan keep the bounds above.
inline constexpr double kMaxCoordinateMetres = 100'000'000;  // 100,000 km

// Whether a value lies within its bound (a NaN does not).
bool chainageInRange(double metres);
bool elevationInRange(double metres);
bool radiusInRange(double metres);
bool coordinateInRange(double metres);

// The messages (UTF-8 Chinese), each naming its bound.
// For a point of a ground line or a route feature: the bound its chainage
// or elevation breaks, or an empty text when both lie within theirs.
std::string pointMagnitudeProblem(double chainage, double elevation);
std::string tooManyAlignmentPointsText();  // 变坡点超过 100000 个的上限
std::string tooManyGroundPointsText();
std::string tooManyRouteFeaturesText();
std::string xmlTooDeepText();
std::string tooManyStationRowsText();
std::string chainageOutOfRangeText();  // 里程（桩号）的绝对值超过 10000 km
std::string elevationOutOfRangeText();
std::string radiusOutOfRangeText();
std::string tooManyPlanPointsText();        // 交点超过 100000 个的上限
std::string coordinateOutOfRangeText();     // 坐标的绝对值超过 100000 km
std::string planRadiusOutOfRangeText();     // 圆曲线半径超过 10000 km
std::string spiralLengthOutOfRangeText();   // 缓和曲线长度超过 10000 km
// The line after the first kMaxListedProblems problems: 还有 N 项问题未列出.
std::string moreProblemsText(std::size_t notListed);

}  // namespace talvenor
