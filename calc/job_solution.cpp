#include "calc/job_solution.h"

#include <tuple>

#include "calc/ground_report.h"
#include "calc/limits.h"
#include "calc/station_rows_update.h"
#include "calc/terrain/terrain_job_ground.h"

namespace talvenor {
namespace {

const char* const kFigureNames[] = {"桩号", "高程", "半径"};

// A station that reads but names no place or two (a 短链's gap, a 长链's
// repeated stretch without its mark) says so.
std::vector<AlignmentProblem> unreadProblems(const std::vector<UnreadFigure>& unread, const Stationing& stationing)
{
    std::vector<AlignmentProblem> problems;
    for (const UnreadFigure& u : unread) {
        const std::string point = "第 " + std::to_string(u.point + 1) + " 点：";
        const char* name = kFigureNames[std::size_t(u.field)];
        std::string message = u.text.empty() ? point + "缺少" + name : point + "无法识别的" + name + "“" + u.text + "”";
        if (u.field == PointField::Chainage && !u.text.empty()) {
            const auto split = splitOccurrenceMark(u.text);
            if (split && parseStation(split->first))
                message = point + stationing.read(u.text).problem;
        }
        problems.push_back({int(u.point), u.field, std::move(message)});
    }
    return problems;
}

std::string rowCountStatus(std::size_t rows) { return "共 " + std::to_string(rows) + " 行"; }

// How many rows, and where the ground line breaks off within the table.
std::string rowCountStatus(const JobSolution& s, std::size_t rows, double from, double to)
{
    std::string status = rowCountStatus(rows);
    if (s.ground.hasGaps()) {
        const std::string gaps =
            groundGapsNote(s.ground, from, to, [&](double c) { return s.stationing.text(c); });
        if (!gaps.empty())
            status += "；" + gaps;
    }
    return status;
}

bool sameOptions(const StationTableOptions& a, const StationTableOptions& b)
{
    return a.from == b.from && a.to == b.to && a.interval == b.interval;
}

// The station rows of the solution, taken over or spliced from the previous
// one's where its table was of the same ground line and options.
void solveStationTable(JobSolution& s, const JobSolution* previous)
{
    s.stationRows = {};
    s.stationRowsChange = {};
    if (!s.shown)
        return;
    const VerticalAlignment& alignment = *s.shown;
    const StationTableOptions options = stationTableOptions(s.settings);
    const double from = options.from.value_or(alignment.startChainage());
    const double to = options.to.value_or(alignment.endChainage());
    const GroundLine* ground = s.ground.empty() ? nullptr : &s.ground;
    const bool sameTable = previous && previous->shown && !previous->stationTableRefused
                           && previous->ground.sameAs(s.ground)
                           && sameOptions(stationTableOptions(previous->settings), options)
                           && previous->chainBreaks == s.chainBreaks;
    if (sameTable && previous->shown == s.shown) {
        s.stationRows = previous->stationRows;
        s.stationStatus = previous->stationStatus;
        s.stationRowsChange.kind = StationRowsChange::Kind::Same;
        return;
    }
    std::optional<StationRowsSplice> splice;
    if (sameTable && !previous->stationRows.empty())
        splice = stationRowsAfterEdit(previous->stationRows, *previous->shown, alignment, options, ground, s.stationing);
    if (splice) {
        const std::size_t count =
            previous->stationRows.size() - std::size_t(splice->removeCount) + splice->rows.size();
        if (count > kMaxStationTableRows) {
            s.stationTableRefused = true;
            s.stationStatus = tooManyStationRowsText();
            return;
        }
        s.stationRowsChange = {StationRowsChange::Kind::Splice, splice->first, splice->removeCount,
                               int(splice->rows.size())};
        s.stationRows = previous->stationRows.spliced(std::size_t(splice->first), std::size_t(splice->removeCount),
                                                      std::move(splice->rows));
        s.stationStatus = rowCountStatus(s, count, from, to);
        return;
    }
    if (const std::string problem = stationTableProblem(alignment, options, s.stationing); !problem.empty()) {
        s.stationTableRefused = true;
        s.stationStatus = problem;
        return;
    }
    s.stationRows = ChunkedRows<StationRow>(buildStationTable(alignment, options, ground, s.stationing));
    s.stationStatus = rowCountStatus(s, s.stationRows.size(), from, to);
}

void solveEarthwork(JobSolution& s, const JobSolution* previous)
{
    const bool sameShape = previous && previous->settings.earthwork == s.settings.earthwork;
    s.earthworkRowsChange = {};
    switch (s.stationRowsChange.kind) {
    case StationRowsChange::Kind::Same:
        if (sameShape && previous->figures == s.figures) {
            s.earthwork = previous->earthwork;
            s.earthworkRowsChange.kind = StationRowsChange::Kind::Same;
            return;
        }
        break;
    case StationRowsChange::Kind::Splice:
        if (sameShape) {
            auto estimate = std::make_shared<EarthworkEstimate>(*previous->earthwork);
            const auto first = std::size_t(s.stationRowsChange.first);
            const auto inserted = std::size_t(s.stationRowsChange.inserted);
            const EarthworkSplice splice = estimate->applyStationSplice(
                *s.figures, first, std::size_t(s.stationRowsChange.removed), s.stationRows.vector(first, first + inserted));
            s.earthworkRowsChange = {StationRowsChange::Kind::Splice, int(splice.first), int(splice.removed),
                                     int(splice.inserted)};
            s.earthwork = std::move(estimate);
            return;
        }
        break;
    case StationRowsChange::Kind::Rebuild: break;
    }
    s.earthwork = s.figures ? std::make_shared<const EarthworkEstimate>(*s.figures, s.stationRows.vector(),
                                                                        s.settings.earthwork)
                            : std::make_shared<const EarthworkEstimate>();
}

// The route in plan and its tables, taken over where the edit left the
// plan and what its tables are made of alone.
void solvePlan(JobSolution& s, const Job& job, const JobSolution* previous, const JobChange& change)
{
    s.planLayout = job.plan;
    if (previous && !change.plan) {
        s.plan = previous->plan;
        s.planProblems = previous->planProblems;
    } else if (!job.plan.empty()) {
        auto built = HorizontalAlignment::build(job.plan);
        if (auto* plan = std::get_if<HorizontalAlignment>(&built))
            s.plan = std::make_shared<const HorizontalAlignment>(std::move(*plan));
        else
            s.planProblems = std::move(std::get<std::vector<PlanProblem>>(built));
    }
    if (!s.plan)
        return;
    auto tableSettings = [](const JobSettings& settings) {
        return std::tuple(settings.stationInterval, settings.stationTable.from, settings.stationTable.to);
    };
    const bool sameTables = previous && previous->plan == s.plan && previous->planTables
                            && previous->features == s.features && !change.chainBreaks
                            && tableSettings(previous->settings) == tableSettings(s.settings);
    if (sameTables)
        s.planTables = previous->planTables;
    else
        s.planTables = std::make_shared<const PlanTables>(buildPlanTables(s.plan, s.settings, s.features, s.stationing));
}

}  // namespace

JobChange& JobChange::operator|=(const JobChange& other)
{
    points = points || other.points;
    ground = ground || other.ground;
    features = features || other.features;
    chainBreaks = chainBreaks || other.chainBreaks;
    settings = settings || other.settings;
    plan = plan || other.plan;
    return *this;
}

StationTableOptions stationTableOptions(const JobSettings& settings)
{
    StationTableOptions options;
    options.from = settings.stationTable.from;
    options.to = settings.stationTable.to;
    options.interval = settings.stationInterval;
    return options;
}

std::shared_ptr<const JobSolution> buildSolution(const Job& job, const JobSolution* previous, const JobChange& change)
{
    auto s = std::make_shared<JobSolution>();
    s->points = job.points;
    s->unread = job.unread;
    s->ground = job.ground;
    s->features = job.features;
    s->settings = job.settings;
    s->chainBreaks = job.chainBreaks;
    s->terrain = job.terrain;
    if (job.settings.terrain.groundFromTerrain) {
        const bool sameGround = previous && job.terrain && previous->terrain == job.terrain
                                && previous->settings.terrain.groundFromTerrain && previous->planLayout == job.plan
                                && previous->settings.stationInterval == job.settings.stationInterval;
        if (sameGround) {
            s->ground = previous->ground;
            s->groundNote = previous->groundNote;
        } else {
            TerrainGroundTaking taking = groundFromTerrain(job);
            if (taking.taken)
                s->ground = std::move(taking.ground);
            s->groundNote = std::move(taking.note);
        }
    }

    if (!change.chainBreaks && previous) {
        s->stationing = previous->stationing;
        s->chainBreakProblems = previous->chainBreakProblems;
    } else {
        auto built = Stationing::build(job.chainBreaks);
        if (auto* stationing = std::get_if<Stationing>(&built))
            s->stationing = std::move(*stationing);
        else
            s->chainBreakProblems = std::get<std::vector<std::string>>(built);
    }

    if (!change.points && !change.chainBreaks && previous) {
        s->alignment = previous->alignment;
        s->problems = previous->problems;
    } else if (!job.unread.empty()) {
        s->problems = unreadProblems(job.unread, s->stationing);
    } else {
        auto built = VerticalAlignment::build(job.points, s->stationing);
        if (auto* alignment = std::get_if<VerticalAlignment>(&built))
            s->alignment = std::make_shared<const VerticalAlignment>(std::move(*alignment));
        else
            s->problems = std::get<std::vector<AlignmentProblem>>(built);
    }
    s->shown = s->alignment ? s->alignment : previous ? previous->shown : nullptr;

    if (s->shown) {
        if (previous && previous->shown == s->shown && previous->ground.sameAs(s->ground)) {
            s->figures = previous->figures;
        } else {
            auto figures = std::make_shared<ProfileFigures>(s->shown, s->ground);
            if (previous && previous->figures)
                figures->takeCurvesFrom(*previous->figures);
            s->figures = std::move(figures);
        }
    }

    solveStationTable(*s, previous);

    solvePlan(*s, job, previous, change);

    const bool sameCheck = previous && previous->shown == s->shown && previous->ground.sameAs(s->ground)
                           && previous->features == s->features
                           && previous->settings.designSpeed == s->settings.designSpeed && !change.chainBreaks;
    if (sameCheck)
        s->findings.assign(previous->findings.begin(), previous->findings.begin() + std::ptrdiff_t(previous->planFindingsFrom));
    else if (s->shown)
        s->findings = checkDesign(*s->shown, s->settings.designSpeed, s->features,
                                  s->ground.empty() ? nullptr : &s->ground, s->stationing);
    s->planFindingsFrom = s->findings.size();
    const bool samePlanCheck = previous && previous->plan == s->plan && previous->shown == s->shown
                               && previous->settings.designSpeed == s->settings.designSpeed && !change.chainBreaks;
    if (samePlanCheck)
        s->findings.insert(s->findings.end(), previous->findings.begin() + std::ptrdiff_t(previous->planFindingsFrom),
                           previous->findings.end());
    else if (s->plan)
        for (DesignFinding& f : checkJobPlan(*s->plan, s->shown.get(), s->settings.designSpeed, s->stationing))
            s->findings.push_back(std::move(f));

    solveEarthwork(*s, previous);
    return s;
}

}  // namespace talvenor
