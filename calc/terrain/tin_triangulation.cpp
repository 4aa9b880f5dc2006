// The one translation unit that includes CGAL.
#include "calc/terrain/tin_from_points.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "calc/terrain/terrain_limits.h"

namespace talvenor {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Break lines that cross where neither has a point would need a point made
// there, whose height neither line gives: such a crossing is refused.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;

std::string pointLabel(const SurveyPoint& p)
{
    std::string text = "点“" + p.name + "”";
    if (p.line > 0)
        text += "（第 " + std::to_string(p.line) + " 行）";
    return text;
}

// Whether a place lies inside a polygon, by the crossings of a ray towards
// +Y with the polygon's edges; the edges are kept in bands of X so that a
// test looks at the few edges of its band.
class Outline {
public:
    explicit Outline(const std::vector<PlanXY>& polygon) : polygon_(polygon)
    {
        double low = polygon[0].x, high = polygon[0].x;
        for (const PlanXY& p : polygon) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        low_ = low;
        bandWidth_ = (high - low) / kBands;
        if (!(bandWidth_ > 0))
            bandWidth_ = 1;
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            const PlanXY& a = polygon[k];
            const PlanXY& b = polygon[(k + 1) % polygon.size()];
            for (std::size_t band = bandOf(std::min(a.x, b.x)); band <= bandOf(std::max(a.x, b.x)); ++band)
                bands_[band].push_back(std::uint32_t(k));
        }
    }
    bool contains(double x, double y) const
    {
        bool inside = false;
        for (std::uint32_t k : bands_[bandOf(x)]) {
            const PlanXY& a = polygon_[k];
            const PlanXY& b = polygon_[(k + 1) % polygon_.size()];
            if ((a.x > x) != (b.x > x)) {
                const double yAt = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
                if (yAt > y)
                    inside = !inside;
            }
        }
        return inside;
    }

private:
    static constexpr std::size_t kBands = 1024;
    std::size_t bandOf(double x) const
    {
        const double band = (x - low_) / bandWidth_;
        return band <= 0 ? 0 : std::min(kBands - 1, std::size_t(band));
    }
    const std::vector<PlanXY>& polygon_;
    double low_ = 0;
    double bandWidth_ = 1;
    std::vector<std::uint32_t> bands_[kBands];
};

}  // namespace

TinBuild buildTin(const std::vector<SurveyPoint>& points, const std::vector<BreakLine>& breakLines,
                  const TinOptions& options, std::stop_token stop)
{
    TinBuild build;
    auto refuse = [&build](std::string what) {
        if (build.errors.size() < kMaxListedProblems)
            build.errors.push_back(std::move(what));
    };
    if (points.size() > kMaxSurveyPoints) {
        refuse(tooManySurveyPointsText());
        return build;
    }
    for (const SurveyPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !planCoordinateInRange(p.x) || !planCoordinateInRange(p.y))
            refuse(pointLabel(p) + "：" + planCoordinateOutOfRangeText());
        else if (!std::isfinite(p.z) || !elevationInRange(p.z))
            refuse(pointLabel(p) + "：" + elevationOutOfRangeText());
    }
    if (!build.errors.empty())
        return build;

    std::size_t breakLinePoints = 0;
    for (const BreakLine& line : breakLines) {
        breakLinePoints += line.points.size();
        for (std::uint32_t k : line.points)
            if (k >= points.size()) {
                refuse("特征线（" + line.label + "）引用了不存在的测点");
                break;
            }
    }
    if (breakLinePoints > kMaxBreakLinePoints)
        refuse(tooManyBreakLinePointsText());
    if (options.maxEdgeLength && !(*options.maxEdgeLength > 0 && std::isfinite(*options.maxEdgeLength)))
        refuse("最大边长须为正数");
    if (!options.outline.empty() && options.outline.size() < 3)
        refuse("边界线至少需要 3 个点");
    if (options.outline.size() > kMaxOutlinePoints)
        refuse(tooManyOutlinePointsText());
    if (!build.errors.empty())
        return build;

    auto cancelled = [&build, &stop] {
        if (!stop.stop_requested())
            return false;
        build.errors = {"已取消"};
        return true;
    };
    Cdt cdt;
    {
        std::vector<std::pair<Kernel::Point_2, std::uint32_t>> sites;
        sites.reserve(points.size());
        for (std::uint32_t k = 0; k < points.size(); ++k)
            sites.emplace_back(Kernel::Point_2(points[k].x, points[k].y), k);
        cdt.insert(sites.begin(), sites.end());
    }
    if (cancelled())
        return build;
    // The same place given twice is one vertex: it takes the point given
    // first there; refused where the heights differ.
    std::vector<std::uint32_t> same(points.size());
    std::iota(same.begin(), same.end(), 0u);
    {
        std::vector<char> represented(points.size(), 0);
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            represented[v->info()] = 1;
        std::vector<std::pair<std::uint32_t, Cdt::Vertex_handle>> twice;
        for (std::uint32_t k = 0; k < points.size(); ++k) {
            if (represented[k])
                continue;
            Cdt::Locate_type type;
            int index = 0;
            if (cdt.dimension() == 0) {  // one place only: its one vertex
                twice.emplace_back(k, cdt.finite_vertices_begin());
                continue;
            }
            const Cdt::Face_handle face = cdt.locate(Kernel::Point_2(points[k].x, points[k].y), type, index);
            if (face != Cdt::Face_handle() && type == Cdt::VERTEX)
                twice.emplace_back(k, face->vertex(index));
        }
        std::vector<std::uint32_t> taken(twice.size());  // the point CGAL kept at each place
        for (std::size_t e = 0; e < twice.size(); ++e)
            taken[e] = twice[e].second->info();
        for (auto& [k, v] : twice)
            v->info() = std::min(v->info(), k);
        for (std::size_t e = 0; e < twice.size(); ++e) {
            same[twice[e].first] = twice[e].second->info();
            same[taken[e]] = twice[e].second->info();
        }
        build.pointsMerged = twice.size();
        for (std::uint32_t k = 0; k < points.size(); ++k) {
            const SurveyPoint& p = points[k];
            const SurveyPoint& q = points[same[k]];
            if (same[k] != k && p.z != q.z)
                refuse(pointLabel(p) + "与" + pointLabel(q) + "坐标相同（X " + formatFixed3(p.x) + "，Y "
                       + formatFixed3(p.y) + "），高程却不同（" + formatFixed3(q.z) + " 与 " + formatFixed3(p.z) + "）");
        }
    }
    const std::size_t distinct = cdt.number_of_vertices();
    if (distinct < 3)
        refuse("只有 " + std::to_string(distinct) + " 个不同的测点，构成三角网至少需要 3 个");
    else if (cdt.dimension() < 2)
        refuse("所有测点都在一条直线上，不能构成三角网");
    for (const BreakLine& line : breakLines) {
        std::size_t distinctOnLine = 0;
        for (std::size_t k = 0; k < line.points.size(); ++k)
            if (k == 0 || same[line.points[k]] != same[line.points[k - 1]])
                ++distinctOnLine;
        if (distinctOnLine < 2)
            refuse("特征线（" + line.label + "）不到两个不同的点");
    }
    if (!build.errors.empty())
        return build;
    {
        std::vector<Cdt::Vertex_handle> handles(points.size());
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            handles[v->info()] = v;
        std::size_t inserted = 0;
        for (const BreakLine& line : breakLines) {
            for (std::size_t k = 1; k < line.points.size(); ++k) {
                const std::uint32_t a = same[line.points[k - 1]], b = same[line.points[k]];
                if (a == b)
                    continue;
                if (++inserted % 65536 == 0 && cancelled())
                    return build;
                try {
                    cdt.insert_constraint(handles[a], handles[b]);
                } catch (const Cdt::Intersection_of_constraints_exception&) {
                    refuse("特征线（" + line.label + "）从" + pointLabel(points[a]) + "到" + pointLabel(points[b])
                           + "的一段与另一条特征线相交，交点却不是两者共有的测点：请在交点处加测点并列入两条特征线");
                    return build;
                }
            }
        }
    }
    if (cancelled())
        return build;

    // The edge bound: by default a multiple of the median edge.
    if (options.maxEdgeLength) {
        build.maxEdgeLength = *options.maxEdgeLength;
    } else {
        std::vector<float> lengths;
        lengths.reserve(cdt.number_of_vertices() * 3);
        for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e) {
            const auto& p = e->first->vertex(Cdt::cw(e->second))->point();
            const auto& q = e->first->vertex(Cdt::ccw(e->second))->point();
            const double dx = p.x() - q.x(), dy = p.y() - q.y();
            lengths.push_back(float(dx * dx + dy * dy));  // squared: the same order
        }
        auto middle = lengths.begin() + std::ptrdiff_t(lengths.size() / 2);
        std::nth_element(lengths.begin(), middle, lengths.end());
        build.maxEdgeLength = kDefaultEdgeFactor * std::sqrt(double(*middle));
    }
    const double longest = build.maxEdgeLength * build.maxEdgeLength;
    std::optional<Outline> outline;
    if (!options.outline.empty())
        outline.emplace(options.outline);

    std::vector<TinTriangle> triangles;
    triangles.reserve(cdt.number_of_faces());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        bool keep = true;
        for (int i = 0; i < 3 && keep; ++i) {
            if (f->is_constrained(i))
                continue;
            const auto& p = f->vertex(Cdt::cw(i))->point();
            const auto& q = f->vertex(Cdt::ccw(i))->point();
            const double dx = p.x() - q.x(), dy = p.y() - q.y();
            keep = dx * dx + dy * dy <= longest;
        }
        if (keep && outline) {
            const auto& a = f->vertex(0)->point();
            const auto& b = f->vertex(1)->point();
            const auto& c = f->vertex(2)->point();
            keep = outline->contains((a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3);
        }
        if (keep)
            triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
        else
            ++build.trianglesLeftOut;
    }
    if (triangles.empty()) {
        refuse("按最大边长 " + formatFixed3(build.maxEdgeLength) + " m" + (outline ? "和边界线" : "")
               + "限定后没有留下三角形");
        return build;
    }
    cdt.clear();
    std::vector<TinVertex> vertices;
    vertices.reserve(points.size());
    for (const SurveyPoint& p : points)
        vertices.push_back({p.x, p.y, p.z});
    build.mesh = std::make_shared<const TriangleMesh>(std::move(vertices), std::move(triangles));
    return build;
}

}  // namespace talvenor
