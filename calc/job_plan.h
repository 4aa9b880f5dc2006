#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/design_check.h"
#include "calc/job.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/plan/plan_tables.h"
#include "calc/report_tables.h"

namespace talvenor {

// The tables of a job's route in plan, their stations labelled by the job's
// chain breaks: the 直线、曲线及转角表 and the 逐桩坐标表 at the job's
// station interval (within the station table's range where one is set),
// with a row at every main point, route feature station and chain break.
struct PlanTables {
    ReportTable curveTable;
    CoordinateTable coordinates;
    // How many rows the coordinate table has, or why it has none.
    std::string coordinateStatus;
};

PlanTables buildPlanTables(std::shared_ptr<const HorizontalAlignment> plan, const JobSettings& settings,
                           const RouteFeatures& features, const Stationing& stationing);

// The continuous distance of a job comes from its plan: QD is at the plan's
// start station and ZD at its end. A profile that reaches beyond either end
// has a stretch without a route in plan: one finding (not checked) names the
// profile's range, the plan's and the stretch outside it; none where the
// profile lies within the plan.
std::vector<DesignFinding> checkProfileWithinPlan(const HorizontalAlignment& plan, const VerticalAlignment& profile,
                                                  const Stationing& stationing);

// The plan chapter's findings of a job: the plan at the design speed, and
// with a profile the combination of its vertical curves with the plan's
// curves (平包竖) and whether it lies within the plan.
std::vector<DesignFinding> checkJobPlan(const HorizontalAlignment& plan, const VerticalAlignment* profile,
                                        int designSpeed, const Stationing& stationing);

}  // namespace talvenor
