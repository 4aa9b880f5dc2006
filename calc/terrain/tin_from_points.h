#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "calc/terrain/terrain_model.h"
#include "calc/terrain/triangle_mesh.h"

namespace talvenor {

// A survey point (测点): its number (点号), X north, Y east, height, and the
// code (编码) it was surveyed with, if any; `line` is where a file gave it
// (0 when none), for messages.
struct SurveyPoint {
    std::string name;
    double x = 0;
    double y = 0;
    double z = 0;
    std::string code;
    int line = 0;
};

// A break line (特征线): survey points, by their index, in order along it;
// `label` names it in messages ("第 3 行", "编码“坎1”").
struct BreakLine {
    std::vector<std::uint32_t> points;
    std::string label;
};

// How the TIN is bounded, so that no long triangle bridges ground that was
// not surveyed: a triangle is left out when any of its edges that is not on
// a break line is longer than the maximum edge length, or when its centroid
// lies outside the outline where one is given.
struct TinOptions {
    // m; by default kDefaultEdgeFactor times the median length of the edges
    // of the whole triangulation, so the bound follows the survey's density.
    std::optional<double> maxEdgeLength;
    // A polygon (X, Y), closed implicitly; empty for none.
    std::vector<PlanXY> outline;
};
inline constexpr double kDefaultEdgeFactor = 10;

struct TinBuild {
    std::shared_ptr<const TriangleMesh> mesh;  // none when there are errors
    std::vector<std::string> errors;           // UTF-8 Chinese, each naming the points
    double maxEdgeLength = 0;                  // the bound used, m
    std::size_t pointsMerged = 0;              // points given twice with the same height
    std::size_t trianglesLeftOut = 0;          // by the edge length or the outline
};

// The constrained Delaunay triangulation of the points with the break lines
// as edges, bounded as `options` says. Refused, with every reason: fewer
// than three distinct points or all of them on one line; two points at the
// same X, Y with different heights (the same point given twice with the
// same height is taken once); coordinates or heights beyond their bounds;
// a break line of fewer than two distinct points, or one that crosses
// another break line where neither has a point (give the crossing as a
// point of both); nothing left within the bounds. `stop` ends the build
// early with the error 已取消.
TinBuild buildTin(const std::vector<SurveyPoint>& points, const std::vector<BreakLine>& breakLines,
                  const TinOptions& options = {}, std::stop_token stop = {});

}  // namespace talvenor

namespace talvenor {

// The TIN of triangles given as they are (a file's faces), over the points
// by index: faces of no area (their points on one line) are passed over;
// refused when a point's coordinates or height are beyond their bounds or
// no face is left.
TinBuild tinFromFaces(const std::vector<SurveyPoint>& points, const std::vector<TinTriangle>& faces);

}  // namespace talvenor
