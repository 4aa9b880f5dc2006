#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace talvenor {

// The bounds the terrain readers and builders hold their inputs to, in the
// manner of calc/limits.h: a reader refuses a file on reaching one, before
// it has built anything from the rest.

// Survey points of one TIN. Why this many: the triangulation takes some
// 300 bytes a point while it is built (measured: 1,000,000 points with
// break lines stay under 500 MB), so the bound keeps a build under 2 GB; a
// survey of 20 km of corridor at one point per 10 m² has 1,000,000.
inline constexpr std::size_t kMaxSurveyPoints = 5'000'000;
// Points of all break lines of one TIN together.
inline constexpr std::size_t kMaxBreakLinePoints = 5'000'000;
// Faces of a TIN a file gives.
inline constexpr std::size_t kMaxTinFaces = 10'000'000;
// Vertices of the outline that bounds a TIN.
inline constexpr std::size_t kMaxOutlinePoints = 100'000;
// Columns and rows of a DEM each, and its cells altogether: a DEM is read a
// block at a time, never whole, so the bound is on what its index and a
// first pass over it take, not on memory.
inline constexpr std::int64_t kMaxDemSide = 1'000'000;
inline constexpr std::int64_t kMaxDemCells = 10'000'000'000;
// The most bytes of DEM blocks kept at once.
inline constexpr std::size_t kDemCacheBytes = 64u * 1024 * 1024;
// Plan coordinates (X, Y) within which a terrain is taken: a Gauss–Krüger
// northing stays below 10,000 km, an easting with its zone number below
// 100,000 km.
inline constexpr double kMaxPlanCoordinate = 1e8;
// The widest cross section taken, each side, m.
inline constexpr double kMaxSectionWidth = 10'000;

bool planCoordinateInRange(double metres);

// The messages (UTF-8 Chinese), each naming its bound.
std::string tooManySurveyPointsText();
std::string tooManyBreakLinePointsText();
std::string tooManyTinFacesText();
std::string tooManyOutlinePointsText();
std::string planCoordinateOutOfRangeText();

}  // namespace talvenor
