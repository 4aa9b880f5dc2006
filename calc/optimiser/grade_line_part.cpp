#include "calc/optimiser/grade_line_part.h"

#include <cmath>

#include "calc/design_check.h"
#include "calc/optimiser/earthwork_quantity_table.h"

namespace talvenor {

std::string partEndProblem(const VerticalAlignment& current, double chainage, const Stationing& stationing)
{
    if (!(chainage >= current.startChainage() && chainage <= current.endChainage()))
        return stationing.text(chainage) + " 不在纵断面 " + stationing.text(current.startChainage()) + " 至 "
            + stationing.text(current.endChainage()) + " 之内";
    const std::vector<PointCurve>& curves = current.curves();
    for (std::size_t k = 0; k < curves.size(); ++k)
        if (curves[k].hasCurve() && chainage > curves[k].bvc && chainage < curves[k].evc)
            return stationing.text(chainage) + " 位于第 " + std::to_string(k + 1) + " 点的竖曲线内（"
                + stationing.text(curves[k].bvc) + " 至 " + stationing.text(curves[k].evc) + "），请选在直坡段上";
    return {};
}

std::vector<AlignmentPoint> splicedPoints(const VerticalAlignment& current, const std::vector<AlignmentPoint>& proposal,
                                          int speedKmh, double radiusStep)
{
    const double from = proposal.front().chainage, to = proposal.back().chainage;
    std::vector<AlignmentPoint> points;
    for (const AlignmentPoint& p : current.points())
        if (p.chainage < from)
            points.push_back(p);
    const std::size_t first = points.size();
    points.insert(points.end(), proposal.begin(), proposal.end());
    const std::size_t last = points.size() - 1;
    for (const AlignmentPoint& p : current.points())
        if (p.chainage > to)
            points.push_back(p);
    const DesignSpeedLimits* limits = limitsForSpeed(speedKmh);
    auto joint = [&](std::size_t k) {
        if (k == 0 || k + 1 >= points.size() || !limits)
            return;
        const double in = (points[k].elevation - points[k - 1].elevation) / (points[k].chainage - points[k - 1].chainage);
        const double out = (points[k + 1].elevation - points[k].elevation) / (points[k + 1].chainage - points[k].chainage);
        if (std::fabs(out - in) < 1e-12)
            return;
        const double least = out < in ? limits->crestRadiusGeneral : limits->sagRadiusGeneral;
        points[k].radius = std::ceil(least / radiusStep - 1e-9) * radiusStep;
    };
    joint(first);
    joint(last);
    return points;
}

std::variant<GradeLineRequest, std::string> jobGradeLineRequest(const Job& job, const VerticalAlignment* current,
                                                                const GradeLineOptions& options)
{
    if (job.ground.empty())
        return std::string("没有地面线：自动拉坡须有地面线，请先导入地面线。");
    if ((options.from || options.keepStations) && !current)
        return std::string("尚无有效的设计线：只能全线拉坡，且须重新选择变坡点。");
    GradeLineRequest r;
    r.ground = job.ground;
    r.features = job.features;
    r.speedKmh = job.settings.designSpeed;
    r.shape = job.settings.earthwork;
    r.costs = options.costs;
    r.steps = options.steps;
    r.stationInterval = job.settings.stationInterval;
    if (options.from && options.to) {
        r.from = options.from;
        r.to = options.to;
        r.startElevation = current->elevationAt(*options.from);
        r.endElevation = current->elevationAt(*options.to);
    } else if (current) {
        r.from = current->startChainage();
        r.to = current->endChainage();
    }
    if (options.keepStations)
        for (const AlignmentPoint& p : current->points())
            r.keepStations.push_back(p.chainage);
    return r;
}

std::optional<DesignEarthwork> designEarthwork(const GradeLineRequest& request, const VerticalAlignment& design,
                                               std::string* problem)
{
    GradeLineCostModel cost;
    makeCostModel(request, cost);
    if (!cost.model) {
        *problem = cost.problem;
        return std::nullopt;
    }
    const ModelStations& st = cost.model->stations();
    if (st.chainage.front() < design.startChainage() || st.chainage.back() > design.endChainage()) {
        *problem = "设计线不能覆盖土方计算的全部桩号。";
        return std::nullopt;
    }
    std::optional<EarthworkQuantities> q = cost.model->quantities(cost.model->heights(design));
    if (!q) {
        *problem = "土方调配求解失败。";
        return std::nullopt;
    }
    DesignEarthwork out{st, std::move(*q), {}, {}};
    out.massHaul = massHaulDiagram(out.stations, out.quantities, request.costs);
    out.table = earthworkQuantityTable(out.stations, out.quantities, request.costs);
    return out;
}

GradeLineOutcome proposeForJob(const GradeLineRequest& request, const VerticalAlignment* current,
                               const OptimiserControl& control)
{
    GradeLineOutcome out;
    out.result = optimiseGradeLine(request, control);
    if (!out.result.proposal)
        return out;
    const std::vector<AlignmentPoint>& proposed = out.result.proposal->points;
    const bool part = current
        && (proposed.front().chainage > current->startChainage() || proposed.back().chainage < current->endChainage());
    out.points = part ? splicedPoints(*current, proposed, request.speedKmh, request.steps.radius) : proposed;
    std::string problem;
    if (current) {
        out.currentEarthwork = designEarthwork(request, *current, &problem);
        if (out.currentEarthwork)
            out.current = out.currentEarthwork->quantities;
    }
    auto built = VerticalAlignment::build(proposed);
    if (const auto* line = std::get_if<VerticalAlignment>(&built))
        out.proposedEarthwork = designEarthwork(request, *line, &problem);
    return out;
}

}  // namespace talvenor
