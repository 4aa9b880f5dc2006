#include "calc/job_plan.h"

#include "calc/plan/plan_check.h"
#include "calc/route_features.h"

namespace talvenor {
namespace {

std::string featureName(const RouteFeature& f)
{
    const std::string type(routeFeatureTypeText(f.type));
    return f.name.empty() ? type : f.name;
}

}  // namespace

PlanTables buildPlanTables(std::shared_ptr<const HorizontalAlignment> plan, const JobSettings& settings,
                           const RouteFeatures& features, const Stationing& stationing)
{
    PlanTables tables;
    tables.curveTable = planCurveTableReport(*plan, stationing);
    CoordinateTableOptions options;
    options.interval = settings.stationInterval;
    // The station table's range, where set, within the plan.
    options.from = std::max(settings.stationTable.from.value_or(plan->startStation()), plan->startStation());
    options.to = std::min(settings.stationTable.to.value_or(plan->endStation()), plan->endStation());
    for (const RouteFeature& f : features) {
        const std::string name = featureName(f);
        if (f.endStation) {
            options.extra.push_back({f.station, name + " 起点"});
            options.extra.push_back({*f.endStation, name + " 终点"});
        } else {
            options.extra.push_back({f.station, name});
        }
    }
    options.stationing = stationing;
    if (!(*options.from <= *options.to)) {
        tables.coordinateStatus = "逐桩坐标表的桩号范围在平面线形（" + stationing.text(plan->startStation()) + " 至 "
                                  + stationing.text(plan->endStation()) + "）之外";
        return tables;
    }
    tables.coordinates = CoordinateTable(std::move(plan), std::move(options));
    if (tables.coordinates.refused())
        tables.coordinateStatus = tooManyStationRowsText();
    else if (tables.coordinates.empty())
        tables.coordinateStatus = "桩号间距无效，无法列出逐桩坐标";
    else
        tables.coordinateStatus = "共 " + std::to_string(tables.coordinates.size()) + " 行";
    return tables;
}

std::vector<DesignFinding> checkProfileWithinPlan(const HorizontalAlignment& plan, const VerticalAlignment& profile,
                                                  const Stationing& stationing)
{
    const Fixed3 planStart = roundedDecimal(plan.startStation());
    const Fixed3 planEnd = roundedDecimal(plan.endStation());
    const Fixed3 start = roundedDecimal(profile.startChainage());
    const Fixed3 end = roundedDecimal(profile.endChainage());
    if (start >= planStart && end <= planEnd)
        return {};
    auto text = [&](Fixed3 at) { return stationing.text(at); };
    std::string outside;
    if (start < planStart)
        outside = text(start) + " 至 " + text(std::min(planStart, end));
    if (end > planEnd) {
        if (!outside.empty())
            outside += "、";
        outside += text(std::max(planEnd, start)) + " 至 " + text(end);
    }
    DesignFinding f;
    f.subject = FindingSubject::ProfileOutsidePlan;
    f.severity = FindingSeverity::NotChecked;
    f.point = start < planStart ? 0 : int(plan.points().size()) - 1;
    f.station = start < planStart ? profile.startChainage() : plan.endStation();
    f.value = (start < planStart ? start : end).value();
    f.required = (start < planStart ? planStart : planEnd).value();
    f.message = "纵断面（" + text(start) + " 至 " + text(end) + "）超出平面线形（" + text(planStart) + " 至 "
                + text(planEnd) + "）：" + outside + " 没有平面线形，未检查平纵组合。";
    return {f};
}

std::vector<DesignFinding> checkJobPlan(const HorizontalAlignment& plan, const VerticalAlignment* profile,
                                        int designSpeed, const Stationing& stationing)
{
    std::vector<DesignFinding> findings = checkPlan(plan, designSpeed);
    if (profile) {
        for (DesignFinding& f : checkProfileWithinPlan(plan, *profile, stationing))
            findings.push_back(std::move(f));
        const std::vector<VerticalCurveSpan> spans = verticalCurveSpans(*profile);
        for (DesignFinding& f : checkCurveCombination(plan, spans))
            findings.push_back(std::move(f));
    }
    return findings;
}

}  // namespace talvenor
