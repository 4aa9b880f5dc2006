#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calc/terrain/terrain_model.h"

namespace talvenor {

// A vertex of a TIN: X north, Y east, height, m.
struct TinVertex {
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const TinVertex&, const TinVertex&) = default;
};

// A triangle of a TIN by the indices of its three vertices.
using TinTriangle = std::array<std::uint32_t, 3>;

// A TIN (不规则三角网): triangles over vertices, the height linear within
// each triangle. Places are found through a uniform grid of buckets over the
// triangles, each bucket listing the triangles whose bounding box meets it;
// a segment's crossings are found by clipping it against the triangles of
// the buckets it passes. Any set of triangles serves (a triangulation with
// holes, the faces a file gives); where triangles overlap, the first found
// gives the height.
class TriangleMesh final : public TerrainModel {
public:
    // Needs every index below vertices.size() and every triangle of
    // nonzero area (meshFaceProblem says why one is not); the triangles are
    // turned counter-clockwise (in the X, Y plane) where they are not.
    TriangleMesh(std::vector<TinVertex> vertices, std::vector<TinTriangle> triangles);

    std::optional<double> heightAt(double x, double y) const override;
    void crossings(PlanXY a, PlanXY b, std::vector<TerrainCrossing>& out) const override;
    PlanBox extent() const override { return extent_; }

    const std::vector<TinVertex>& vertices() const { return vertices_; }
    const std::vector<TinTriangle>& triangles() const { return triangles_; }
    // The triangle holding a place (on an edge: one of the two), or -1.
    std::int64_t triangleAt(double x, double y) const;
    // Bytes held by the vertices, triangles and the index.
    std::size_t memoryBytes() const;

private:
    struct Bucket {
        std::int64_t column;
        std::int64_t row;
    };
    Bucket bucketOf(double x, double y) const;
    bool contains(std::uint32_t triangle, double x, double y) const;
    double heightIn(std::uint32_t triangle, double x, double y) const;
    void bucketsAlong(PlanXY a, PlanXY b, std::vector<std::uint32_t>& triangles) const;
    void buildIndex();

    std::vector<TinVertex> vertices_;
    std::vector<TinTriangle> triangles_;
    PlanBox extent_;
    // The index: buckets of side cell_ from (originX_, originY_), columns
    // along X, `first_[row * columns_ + column]` to the next entry's start in
    // `members_`.
    double originX_ = 0;
    double originY_ = 0;
    double cell_ = 1;
    std::int64_t columns_ = 0;
    std::int64_t rows_ = 0;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> members_;
};

// Twice the signed area of a triangle in the X, Y plane: positive when its
// vertices turn counter-clockwise.
double doubledArea(const TinVertex& a, const TinVertex& b, const TinVertex& c);

}  // namespace talvenor
