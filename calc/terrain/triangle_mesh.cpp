#include "calc/terrain/triangle_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvenor {
namespace {

// A place this far outside a triangle (m) still counts as in it, so that a
// point on a shared edge, computed with rounding, finds one of the two.
constexpr double kOnEdgeMetres = 1e-7;
// Crossings closer than this along a segment (m) are one: the same vertex
// or edge reached through two triangles.
constexpr double kSameCrossingMetres = 1e-7;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

double doubledArea(const TinVertex& a, const TinVertex& b, const TinVertex& c)
{
    return cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
}

TriangleMesh::TriangleMesh(std::vector<TinVertex> vertices, std::vector<TinTriangle> triangles)
    : vertices_(std::move(vertices)), triangles_(std::move(triangles))
{
    for (TinTriangle& t : triangles_)
        if (doubledArea(vertices_[t[0]], vertices_[t[1]], vertices_[t[2]]) < 0)
            std::swap(t[1], t[2]);
    buildIndex();
}

void TriangleMesh::buildIndex()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    extent_ = {inf, inf, -inf, -inf};
    double area = 0;
    for (const TinTriangle& t : triangles_) {
        for (std::uint32_t v : t) {
            extent_.minX = std::min(extent_.minX, vertices_[v].x);
            extent_.minY = std::min(extent_.minY, vertices_[v].y);
            extent_.maxX = std::max(extent_.maxX, vertices_[v].x);
            extent_.maxY = std::max(extent_.maxY, vertices_[v].y);
        }
        area += doubledArea(vertices_[t[0]], vertices_[t[1]], vertices_[t[2]]) / 2;
    }
    if (triangles_.empty()) {
        extent_ = {};
        return;
    }
    // Buckets about the size of two triangles, but not more of them than
    // four per triangle however sparse the cover of its bounding box.
    const double n = double(triangles_.size());
    const double width = extent_.maxX - extent_.minX;
    const double height = extent_.maxY - extent_.minY;
    cell_ = std::sqrt(2 * area / n);
    const double maxBuckets = 4 * n + 1024;
    if (!(cell_ > 0) || (width / cell_ + 1) * (height / cell_ + 1) > maxBuckets) {
        // Solve (w/c + 1)(h/c + 1) = maxBuckets for c.
        const double a = maxBuckets - 1, b = -(width + height), c = -width * height;
        cell_ = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    }
    if (!(cell_ > 0))
        cell_ = 1;
    originX_ = extent_.minX;
    originY_ = extent_.minY;
    columns_ = std::int64_t(width / cell_) + 1;
    rows_ = std::int64_t(height / cell_) + 1;

    // Each triangle's buckets, by its bounding box (widened by the edge
    // tolerance), counted, then listed.
    struct Range {
        std::int32_t c0, r0, c1, r1;
    };
    std::vector<Range> ranges(triangles_.size());
    const std::size_t buckets = std::size_t(columns_ * rows_);
    std::vector<std::uint32_t> count(buckets + 1, 0);
    for (std::size_t k = 0; k < triangles_.size(); ++k) {
        const TinVertex& a = vertices_[triangles_[k][0]];
        const TinVertex& b = vertices_[triangles_[k][1]];
        const TinVertex& c = vertices_[triangles_[k][2]];
        const Bucket low = bucketOf(std::min({a.x, b.x, c.x}) - kOnEdgeMetres, std::min({a.y, b.y, c.y}) - kOnEdgeMetres);
        const Bucket high = bucketOf(std::max({a.x, b.x, c.x}) + kOnEdgeMetres, std::max({a.y, b.y, c.y}) + kOnEdgeMetres);
        ranges[k] = {std::int32_t(low.column), std::int32_t(low.row), std::int32_t(high.column), std::int32_t(high.row)};
        for (std::int64_t r = low.row; r <= high.row; ++r)
            for (std::int64_t col = low.column; col <= high.column; ++col)
                ++count[std::size_t(r * columns_ + col) + 1];
    }
    for (std::size_t k = 1; k <= buckets; ++k)
        count[k] += count[k - 1];
    members_.resize(count[buckets]);
    std::vector<std::uint32_t> next(count.begin(), count.end() - 1);
    for (std::uint32_t k = 0; k < triangles_.size(); ++k) {
        const Range& range = ranges[k];
        for (std::int64_t r = range.r0; r <= range.r1; ++r)
            for (std::int64_t col = range.c0; col <= range.c1; ++col)
                members_[next[std::size_t(r * columns_ + col)]++] = k;
    }
    first_ = std::move(count);
}

TriangleMesh::Bucket TriangleMesh::bucketOf(double x, double y) const
{
    const auto clamp = [](double u, std::int64_t n) {
        if (!(u >= 0))
            return std::int64_t(0);
        return u >= double(n - 1) ? n - 1 : std::int64_t(u);
    };
    return {clamp((x - originX_) / cell_, columns_), clamp((y - originY_) / cell_, rows_)};
}

bool TriangleMesh::contains(std::uint32_t triangle, double x, double y) const
{
    const TinTriangle& t = triangles_[triangle];
    for (int i = 0; i < 3; ++i) {
        const TinVertex& p = vertices_[t[i]];
        const TinVertex& q = vertices_[t[(i + 1) % 3]];
        const double ex = q.x - p.x, ey = q.y - p.y;
        const double c = cross(ex, ey, x - p.x, y - p.y);
        // c / |e| is the distance inside the edge's line.
        if (c < 0 && c * c > kOnEdgeMetres * kOnEdgeMetres * (ex * ex + ey * ey))
            return false;
    }
    return true;
}

double TriangleMesh::heightIn(std::uint32_t triangle, double x, double y) const
{
    const TinTriangle& t = triangles_[triangle];
    const TinVertex& a = vertices_[t[0]];
    const TinVertex& b = vertices_[t[1]];
    const TinVertex& c = vertices_[t[2]];
    const double area = doubledArea(a, b, c);
    const double wa = cross(c.x - b.x, c.y - b.y, x - b.x, y - b.y) / area;
    const double wb = cross(a.x - c.x, a.y - c.y, x - c.x, y - c.y) / area;
    const double wc = 1 - wa - wb;
    return wa * a.z + wb * b.z + wc * c.z;
}

std::int64_t TriangleMesh::triangleAt(double x, double y) const
{
    if (triangles_.empty() || !(x >= extent_.minX - kOnEdgeMetres && x <= extent_.maxX + kOnEdgeMetres
                                && y >= extent_.minY - kOnEdgeMetres && y <= extent_.maxY + kOnEdgeMetres))
        return -1;
    const Bucket b = bucketOf(x, y);
    const std::size_t k = std::size_t(b.row * columns_ + b.column);
    for (std::uint32_t m = first_[k]; m < first_[k + 1]; ++m)
        if (contains(members_[m], x, y))
            return members_[m];
    return -1;
}

std::optional<double> TriangleMesh::heightAt(double x, double y) const
{
    const std::int64_t t = triangleAt(x, y);
    if (t < 0)
        return std::nullopt;
    return heightIn(std::uint32_t(t), x, y);
}

// The triangles listed in the buckets the segment passes, each once.
void TriangleMesh::bucketsAlong(PlanXY a, PlanXY b, std::vector<std::uint32_t>& found) const
{
    // In bucket units; the segment clipped to the grid first.
    double u0 = (a.x - originX_) / cell_, v0 = (a.y - originY_) / cell_;
    double u1 = (b.x - originX_) / cell_, v1 = (b.y - originY_) / cell_;
    double t0 = 0, t1 = 1;
    const double du = u1 - u0, dv = v1 - v0;
    auto clip = [&](double p, double q) {  // p t <= q
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 <= t1;
    };
    const double nu = double(columns_), nv = double(rows_);
    if (!clip(-du, u0) || !clip(du, nu - u0) || !clip(-dv, v0) || !clip(dv, nv - v0))
        return;
    const double su = u0 + t0 * du, sv = v0 + t0 * dv;
    std::int64_t c = std::clamp(std::int64_t(std::floor(su)), std::int64_t(0), columns_ - 1);
    std::int64_t r = std::clamp(std::int64_t(std::floor(sv)), std::int64_t(0), rows_ - 1);
    const std::int64_t stepC = du > 0 ? 1 : -1, stepR = dv > 0 ? 1 : -1;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The t at which the segment reaches the next column and row line.
    double nextU = du == 0 ? inf : ((double(c) + (du > 0 ? 1 : 0)) - u0) / du;
    double nextV = dv == 0 ? inf : ((double(r) + (dv > 0 ? 1 : 0)) - v0) / dv;
    const double deltaU = du == 0 ? inf : std::abs(1 / du), deltaV = dv == 0 ? inf : std::abs(1 / dv);
    auto take = [&](std::int64_t column, std::int64_t row) {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
            return;
        const std::size_t k = std::size_t(row * columns_ + column);
        found.insert(found.end(), members_.begin() + first_[k], members_.begin() + first_[k + 1]);
    };
    while (true) {
        take(c, r);
        if (std::min(nextU, nextV) > t1)
            break;
        if (nextU < nextV) {
            c += stepC;
            nextU += deltaU;
        } else if (nextV < nextU) {
            r += stepR;
            nextV += deltaV;
        } else {
            // Through a corner: the buckets beside it too, so that a
            // triangle touching the corner is not missed.
            take(c + stepC, r);
            take(c, r + stepR);
            c += stepC;
            r += stepR;
            nextU += deltaU;
            nextV += deltaV;
        }
        if (c < 0 || c >= columns_ || r < 0 || r >= rows_)
            break;
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

void TriangleMesh::crossings(PlanXY a, PlanXY b, std::vector<TerrainCrossing>& out) const
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (triangles_.empty() || !(length > 0))
        return;
    std::vector<std::uint32_t> candidates;
    bucketsAlong(a, b, candidates);
    const std::size_t start = out.size();
    for (std::uint32_t k : candidates) {
        const TinTriangle& t = triangles_[k];
        double low = 0, high = 1;
        int lowEdge = -1, highEdge = -1;
        bool empty = false;
        for (int i = 0; i < 3 && !empty; ++i) {
            const TinVertex& p = vertices_[t[i]];
            const TinVertex& q = vertices_[t[(i + 1) % 3]];
            const double ex = q.x - p.x, ey = q.y - p.y;
            const double c0 = cross(ex, ey, a.x - p.x, a.y - p.y);
            const double d = cross(ex, ey, dx, dy);
            if (d == 0) {
                empty = c0 < 0;
            } else if (d > 0) {
                const double bound = -c0 / d;
                if (bound > low || (bound == low && lowEdge < 0 && bound > 0)) {
                    low = bound;
                    lowEdge = i;
                }
            } else {
                const double bound = -c0 / d;
                if (bound < high || (bound == high && highEdge < 0 && bound < 1)) {
                    high = bound;
                    highEdge = i;
                }
            }
        }
        // Touching at a corner leaves low a rounding above high.
        if (empty || low > high + kSameCrossingMetres / length)
            continue;
        auto add = [&](double at, int edge) {
            const TinVertex& p = vertices_[t[edge]];
            const TinVertex& q = vertices_[t[(edge + 1) % 3]];
            out.push_back({at, heightIn(k, a.x + at * dx, a.y + at * dy), {p.x, p.y}, {q.x, q.y}});
        };
        if (lowEdge >= 0)
            add(low, lowEdge);
        if (highEdge >= 0)
            add(std::max(high, low), highEdge);
    }
    std::sort(out.begin() + std::ptrdiff_t(start), out.end(),
              [](const TerrainCrossing& p, const TerrainCrossing& q) { return p.t < q.t; });
    // One crossing for each place.
    const double same = kSameCrossingMetres / length;
    std::size_t kept = start;
    for (std::size_t k = start; k < out.size(); ++k) {
        if (kept > start && out[k].t - out[kept - 1].t <= same)
            continue;
        out[kept++] = out[k];
    }
    out.resize(kept);
}

std::size_t TriangleMesh::memoryBytes() const
{
    return vertices_.capacity() * sizeof(TinVertex) + triangles_.capacity() * sizeof(TinTriangle)
           + first_.capacity() * sizeof(std::uint32_t) + members_.capacity() * sizeof(std::uint32_t);
}

}  // namespace talvenor
