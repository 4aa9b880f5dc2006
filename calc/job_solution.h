#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/chunked_rows.h"
#include "calc/design_check.h"
#include "calc/earthwork.h"
#include "calc/exact_figures.h"
#include "calc/job.h"
#include "calc/job_plan.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// What an edit changed of a job, so that the solution built after it takes
// over from the one before what the edit left alone. For points, the rows
// the edit replaced when it knows them.
struct JobChange {
    bool points = false;
    bool ground = false;
    bool features = false;
    bool chainBreaks = false;
    bool settings = false;
    bool plan = false;
    static JobChange everything() { return {true, true, true, true, true, true}; }
    static JobChange ofPoints() { return {true, false, false, false, false, false}; }
    static JobChange ofPlan() { return {false, false, false, false, false, true}; }
    bool any() const { return points || ground || features || chainBreaks || settings || plan; }
    JobChange& operator|=(const JobChange& other);
};

// How a solution's station rows came from the solution before it: the
// same rows, rows [first, first + removed) given way to `inserted` rows of
// the new table, or a new table.
struct StationRowsChange {
    enum class Kind { Same, Splice, Rebuild };
    Kind kind = Kind::Rebuild;
    int first = 0;
    int removed = 0;
    int inserted = 0;
};

// Everything a job comes to, built in one place for every view and the
// command line: the profile and its exact figures, the station table, the
// design check's findings and the earthwork estimate, with the job's parts
// they were built from. Immutable once built; its exact figures are worked
// out as they are asked for (ProfileFigures), so a solution is used by one
// thread at a time.
struct JobSolution {
    // The job's parts, as they were.
    SharedVector<AlignmentPoint> points;
    std::vector<UnreadFigure> unread;
    GroundLine ground;
    RouteFeatures features;
    JobSettings settings;
    ChainBreaks chainBreaks;
    // The labels of the chain breaks; while they have a problem, none (the
    // stations are labelled with their distance) and the problems.
    Stationing stationing;
    std::vector<std::string> chainBreakProblems;
    // The ground line in use (`ground` above): the job's own, or with
    // settings.terrain.groundFromTerrain and the job's terrain open, taken
    // from the terrain along the plan (`planLayout`), re-taken when the plan, the terrain
    // or the station interval changes; what the window says of it (UTF-8
    // Chinese, empty for a typed ground line).
    std::shared_ptr<const TerrainModel> terrain;
    std::string groundNote;

    // The profile of the points, none while they have a problem; then every
    // problem, those of figures that do not read first.
    std::shared_ptr<const VerticalAlignment> alignment;
    std::vector<AlignmentProblem> problems;
    // What the drawing and the tables show: the profile, or while the points
    // have a problem the last profile they had, marked as not current.
    std::shared_ptr<const VerticalAlignment> shown;
    std::shared_ptr<const ProfileFigures> figures;  // of `shown`, with the ground line; none without

    // The station table of `shown`; empty where the settings give none,
    // `stationStatus` then says why, else how many rows.
    ChunkedRows<StationRow> stationRows;
    std::string stationStatus;
    bool stationTableRefused = false;
    StationRowsChange stationRowsChange;

    // The route in plan as typed, and what it comes to: the route, none
    // while it has no points or a problem (then every problem); its tables.
    // The plan's continuous distance is the job's: QD stands at its start
    // station. Views show the plan as typed (its intersection points) while
    // it has a problem.
    PlanLayout planLayout;
    std::shared_ptr<const HorizontalAlignment> plan;
    std::vector<PlanProblem> planProblems;
    std::shared_ptr<const PlanTables> planTables;  // of `plan`; none without

    // The design check of `shown` at the job's speed, route features
    // included, then from `planFindingsFrom` on the plan chapter's (of
    // `plan`, with 平包竖 against `shown` and the profile's range against
    // the plan's: checkJobPlan).
    std::vector<DesignFinding> findings;
    std::size_t planFindingsFrom = 0;
    // The earthwork estimate of the station table (its rows are the
    // stations and the ground line's points between them), and how its rows
    // came from the solution before it.
    std::shared_ptr<const EarthworkEstimate> earthwork;
    StationRowsChange earthworkRowsChange;

    bool current() const { return alignment != nullptr; }
    // The points have a problem and an older profile is shown.
    bool stale() const { return !alignment && shown; }
};

// The solution of a job. `previous`, when given, is the solution of the job
// before `change`: what the change left alone is taken over from it (a drag
// decides the figures of the few points it moves, not all). The result is
// the same as a build without `previous`.
std::shared_ptr<const JobSolution> buildSolution(const Job& job, const JobSolution* previous = nullptr,
                                                 const JobChange& change = JobChange::everything());

// The station table options the settings give (from, to and interval).
StationTableOptions stationTableOptions(const JobSettings& settings);

}  // namespace talvenor
