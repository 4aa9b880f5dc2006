#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/job.h"
#include "calc/optimiser/grade_line_optimiser.h"
#include "calc/optimiser/mass_haul.h"
#include "calc/report_tables.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// A stretch of the design optimised and the rest kept: the proposal starts
// and ends on the current design line (its end elevations fixed there).

// Why `chainage` cannot be an end of the stretch (Chinese, the station as
// labelled): outside the line, or within a vertical curve, which the
// proposal would cut; empty where it can.
std::string partEndProblem(const VerticalAlignment& current, double chainage, const Stationing& stationing);

// The current points with those from the proposal's start to its end
// replaced by the proposal's points. Where an end lies inside the line and
// the grades meet there at an angle, that end gets a vertical curve of the
// least radius of the speed (its general value), rounded up to `radiusStep`.
std::vector<AlignmentPoint> splicedPoints(const VerticalAlignment& current, const std::vector<AlignmentPoint>& proposal,
                                          int speedKmh, double radiusStep);

// What the designer asks of the automatic grade line for a job.
struct GradeLineOptions {
    EarthworkCosts costs;
    GradeLineSteps steps;
    std::optional<double> from, to;  // continuous m; none: the whole line
    bool keepStations = false;       // only the points' elevations move
};

// The request for a job's ground, controls, speed, template and stations:
// over the design line's stretch (the ground's without one), or between
// `from` and `to` with the ends held at the design line's elevations; the
// points' stations kept where asked. The reason (Chinese) where there is none.
std::variant<GradeLineRequest, std::string> jobGradeLineRequest(const Job& job, const VerticalAlignment* current,
                                                                const GradeLineOptions& options);

// A design line's earthwork in the optimiser's model (the request's
// stations, template and costs): its quantities with the haul allocation,
// the mass-haul diagram and the 土石方数量 table.
struct DesignEarthwork {
    ModelStations stations;
    EarthworkQuantities quantities;
    MassHaulDiagram massHaul;
    ReportTable table;
};
// None, with the reason (Chinese), where the model cannot be made or the
// design line does not cover its stations.
std::optional<DesignEarthwork> designEarthwork(const GradeLineRequest& request, const VerticalAlignment& design,
                                               std::string* problem);

// A run for a job: the optimiser's result, the whole line with the
// proposal in place, and the current design's earthwork on the same
// stations and costs (none without a design line).
struct GradeLineOutcome {
    GradeLineResult result;
    std::vector<AlignmentPoint> points;
    std::optional<EarthworkQuantities> current;
    std::optional<DesignEarthwork> currentEarthwork, proposedEarthwork;  // on the same stations
};
GradeLineOutcome proposeForJob(const GradeLineRequest& request, const VerticalAlignment* current,
                               const OptimiserControl& control = {});

}  // namespace talvenor
