#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/job.h"
#include "calc/optimiser/earthwork_costs.h"
#include "calc/optimiser/earthwork_model.h"
#include "calc/optimiser/section_areas.h"
#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The round figures of a proposal, as designers hand them in.
struct GradeLineSteps {
    double gradePercent = 0.01;  // grades are whole multiples of this, %
    double radius = 100;         // radii are whole multiples of this, m
    double station = 10;         // grade change points stand on multiples of this, m
};

// What the automatic grade line (自动拉坡) is asked for.
struct GradeLineRequest {
    GroundLine ground;
    RouteFeatures features;            // their levels are kept; a fixed one is passed through (RouteFeature::fixed)
    int speedKmh = 80;                 // one of designSpeedTable()
    EarthworkTemplate shape;           // the level-ground template of the estimate
    EarthworkCosts costs;
    GradeLineSteps steps;
    std::optional<double> from, to;    // m; default: the ground line's ends
    std::optional<double> startElevation, endElevation;  // fixed levels at the ends, m
    // Grade change stations to keep (m): when any is given, only the
    // elevations are sought, with a point at each of these within the
    // stretch (and its ends); none: the stations are sought too.
    std::vector<double> keepStations;
    double stationInterval = 20;       // the earthwork model's stations, m
    // Radii and curve lengths at least the standard's general values (一般值)
    // rather than its limits (极限值, 最小值): the proposal then has no finding
    // at all, not only none that breaks a limit.
    bool generalValues = true;
    // The areas the earthwork is costed on; the level-ground template of
    // `shape` when none. Must outlive the call.
    const SectionAreaModel* areas = nullptr;
};

// How a long run is watched and stopped: `cancelled` is asked often (in the
// solver's every iteration), `progress` is told the fraction done and what
// is being done (Chinese). Both may be empty; both are called on the
// optimiser's own thread.
struct OptimiserControl {
    std::function<bool()> cancelled;
    std::function<void(double fraction, std::string_view stage)> progress;
};

struct GradeLineProposal {
    std::vector<AlignmentPoint> points;  // grade change points with their radii, start and end included
    EarthworkQuantities earthwork;       // on the model's stations (earthwork_model.h)
    // No profile with the proposal's grade change stations and curve tangent
    // lengths that keeps the maximum grades and lengths, the radii and the
    // controls costs less than this in the same model (a convex relaxation:
    // volumes under the estimate, cut and fill free to balance).
    double lowerBound = 0;
    std::vector<std::string> notes;      // Chinese: what the designer should know (a grade that is not round, and why)
};

struct GradeLineResult {
    enum class Status { Proposal, Infeasible, InvalidInput, Cancelled, Failed };
    Status status = Status::Failed;
    std::optional<GradeLineProposal> proposal;
    std::string reason;  // Chinese, for every status but Proposal: what makes it impossible or went wrong
};

// The cheapest grade line found for the request that keeps every rule of
// the design check at the speed (checkDesign gives no finding that breaks a
// limit, none on drainage or the average grade, and with generalValues none
// at all) and every control (checkRouteFeatures gives none), with round
// figures. The method and its limits: README, "The automatic grade line".
GradeLineResult optimiseGradeLine(const GradeLineRequest& request, const OptimiserControl& control = {});

// The request's cost model for costing other profiles alike (a hand design):
// the stations, areas and costs the optimiser uses.
struct GradeLineCostModel {
    std::optional<LevelGroundAreas> levelGround;
    std::optional<EarthworkModel> model;
    std::string problem;  // why there is no model
};
void makeCostModel(const GradeLineRequest& request, GradeLineCostModel& out);

}  // namespace talvenor
