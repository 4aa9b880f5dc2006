#include "calc/terrain/terrain_job_ground.h"

#include <utility>
#include <variant>

#include "calc/plan/horizontal_alignment.h"

namespace talvenor {

GroundLine joinedGroundLine(const TerrainGroundLine& section)
{
    std::vector<GroundPoint> points;
    std::vector<std::size_t> gapsAfter;
    for (const GroundLine& piece : section.pieces) {
        bool afterGap = !points.empty();
        for (const GroundPoint& p : piece.points()) {
            // Two runs that meet at one place are one: the first keeps it.
            if (!points.empty() && !(p.chainage > points.back().chainage)) {
                afterGap = false;
                continue;
            }
            if (std::exchange(afterGap, false))
                gapsAfter.push_back(points.size() - 1);
            points.push_back(p);
        }
    }
    return GroundLine(std::move(points), std::move(gapsAfter));
}

TerrainGroundTaking groundFromTerrain(const Job& job, std::stop_token stop)
{
    TerrainGroundTaking taking;
    if (!job.terrain) {
        taking.note = "地面模型未载入：使用项目中保存的地面线，平面改动后不会重新提取";
        return taking;
    }
    auto built = HorizontalAlignment::build(job.plan);
    const auto* plan = std::get_if<HorizontalAlignment>(&built);
    if (!plan) {
        taking.note = job.plan.empty() ? "没有平面线形，无法从地面模型提取地面线：使用项目中保存的地面线"
                                       : "平面线形有误，无法从地面模型提取地面线：使用项目中保存的地面线";
        return taking;
    }
    TerrainGroundOptions options;
    options.interval = job.settings.stationInterval;
    taking.ground = joinedGroundLine(terrainGroundLine(*plan, *job.terrain, options, stop));
    taking.taken = !stop.stop_requested();
    taking.note = taking.ground.empty() ? "平面线形不在地面模型范围内：没有地面线" : "地面线取自地面模型";
    return taking;
}

}  // namespace talvenor
