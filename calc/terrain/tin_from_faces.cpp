#include <cmath>

#include "calc/limits.h"
#include "calc/terrain/terrain_limits.h"
#include "calc/terrain/tin_from_points.h"

namespace talvenor {

TinBuild tinFromFaces(const std::vector<SurveyPoint>& points, const std::vector<TinTriangle>& faces)
{
    TinBuild build;
    std::vector<TinVertex> vertices;
    vertices.reserve(points.size());
    for (const SurveyPoint& p : points) {
        std::string problem;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !planCoordinateInRange(p.x) || !planCoordinateInRange(p.y))
            problem = planCoordinateOutOfRangeText();
        else if (!std::isfinite(p.z) || !elevationInRange(p.z))
            problem = elevationOutOfRangeText();
        if (!problem.empty() && build.errors.size() < kMaxListedProblems)
            build.errors.push_back("点“" + p.name + "”" + (p.line > 0 ? "（第 " + std::to_string(p.line) + " 行）" : "")
                                   + "：" + problem);
        vertices.push_back({p.x, p.y, p.z});
    }
    if (!build.errors.empty())
        return build;
    std::vector<TinTriangle> kept;
    kept.reserve(faces.size());
    for (const TinTriangle& f : faces) {
        if (doubledArea(vertices[f[0]], vertices[f[1]], vertices[f[2]]) != 0)
            kept.push_back(f);
        else
            ++build.trianglesLeftOut;
    }
    if (kept.empty()) {
        build.errors.push_back("没有面积不为零的三角形");
        return build;
    }
    build.mesh = std::make_shared<const TriangleMesh>(std::move(vertices), std::move(kept));
    return build;
}

}  // namespace talvenor
