#include "calc/optimiser/grade_line_optimiser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "calc/design_check.h"
#include "calc/optimiser/elevation_program.h"
#include "calc/optimiser/exact_grade_line.h"
#include "calc/optimiser/grade_line_problem.h"
#include "calc/optimiser/grade_line_repair.h"
#include "calc/optimiser/pvi_placement.h"
#include "calc/station_text.h"

namespace talvenor {

using namespace optimiser;

namespace {

constexpr double kLevelMargin = 0.015;  // m kept from each level in the search, for the rounding
constexpr int kRepairRounds = 20;

using Status = LinearProgram::Status;

// The findings a proposal may not have.
bool unwanted(const DesignFinding& f, bool generalValues)
{
    // A control beyond the stretch is no concern of its proposal.
    if (f.severity == FindingSeverity::NotChecked)
        return false;
    if (f.severity == FindingSeverity::BreaksLimit)
        return true;
    return generalValues || f.subject == FindingSubject::DrainageGrade || f.subject == FindingSubject::AverageGrade;
}

struct Run {
    const GradeLineRequest& request;
    const OptimiserControl& control;
    const Problem& problem;
    const EarthworkModel& model;

    bool cancelled() const { return control.cancelled && control.cancelled(); }
    std::function<bool()> stop() const
    {
        return [this] { return cancelled(); };
    }
    void progress(double fraction, std::string_view stage) const
    {
        if (control.progress)
            control.progress(fraction, stage);
    }
};

// The pinned levels' chainages inside the stretch (not its ends).
std::vector<double> innerPins(const Problem& p)
{
    std::vector<double> out;
    for (const LevelLimit& l : p.limits)
        if (l.pinned && l.chainage > p.from && l.chainage < p.to)
            out.push_back(l.chainage);
    return out;
}

// How far the curve at point k may reach: to its neighbours' curves (with a
// 10 m gap), and short of any pinned level.
double room(const CurveLayout& layout, std::size_t k, const std::vector<double>& pins)
{
    const std::vector<double>& s = layout.chainage;
    double r = std::min(s[k] - s[k - 1] - layout.tangent[k - 1], s[k + 1] - s[k] - layout.tangent[k + 1]) - 10;
    if (k == 1)
        r = std::min(r, s[1] - s[0] - 1);
    if (k + 2 == s.size())
        r = std::min(r, s[k + 1] - s[k] - 1);
    for (const double x : pins)
        r = std::min(r, std::fabs(x - s[k]) - 1);
    return r;
}

CurveLayout initialLayout(const std::vector<double>& chainage, const GradeRules& rules, const std::vector<double>& pins)
{
    CurveLayout layout{chainage, std::vector<double>(chainage.size(), 0)};
    for (std::size_t k = 1; k + 1 < chainage.size(); ++k)
        layout.tangent[k] = std::max(1.0, std::min(rules.curveLength / 2 + 5, room(layout, k, pins)));
    return layout;
}

// The grade changes of a solution.
std::vector<double> gradeChanges(const CurveLayout& layout, const std::vector<double>& z)
{
    const std::vector<double>& s = layout.chainage;
    std::vector<double> dg(s.size(), 0);
    for (std::size_t k = 1; k + 1 < s.size(); ++k)
        dg[k] = (z[k + 1] - z[k]) / (s[k + 1] - s[k]) - (z[k] - z[k - 1]) / (s[k] - s[k - 1]);
    return dg;
}

// Tangent lengths fitted to a solution's grades: for each curve in turn, the
// length between the least (the minimum radius and curve length) and what
// the neighbours leave that costs least at the stations it reaches, with
// each station's cut and fill priced alone (the balance between stations is
// the programme's business). True when some length changed.
bool fitTangents(CurveLayout& layout, const std::vector<double>& z, const Run& run, const std::vector<double>& pins)
{
    const GradeRules& rules = run.problem.rules;
    const ModelStations& st = run.model.stations();
    const EarthworkCosts& costs = run.model.costs();
    const std::vector<double> dg = gradeChanges(layout, z);
    const std::vector<double>& s = layout.chainage;
    bool changed = false;
    for (std::size_t k = 1; k + 1 < s.size(); ++k) {
        const double radius = dg[k] < 0 ? rules.crestRadius : rules.sagRadius;
        const double needed = std::fabs(dg[k]) * radius / 2;
        const double most = room(layout, k, pins);
        // Where the least radius held the change back, room for more.
        const bool held = needed >= 0.95 * layout.tangent[k];
        const double least = std::min(most, std::max(rules.curveLength / 2 + 1, needed * (held ? 1.3 : 1.02)));
        if (!(most > least)) {
            if (most > 1 && layout.tangent[k] > most) {
                layout.tangent[k] = most;
                changed = true;
            }
            continue;
        }
        const auto first = std::size_t(std::lower_bound(st.chainage.begin(), st.chainage.end(), s[k] - most)
                                       - st.chainage.begin());
        const auto last = std::size_t(std::upper_bound(st.chainage.begin(), st.chainage.end(), s[k] + most)
                                      - st.chainage.begin());
        auto cost = [&](double T) {
            double total = 0;
            for (std::size_t i = first; i < last; ++i) {
                const double x = st.chainage[i];
                const std::size_t j = x < s[k] ? k - 1 : k;
                double y = z[j] + (z[j + 1] - z[j]) * (x - s[j]) / (s[j + 1] - s[j]);
                const double u = std::fabs(x - s[k]);
                if (u < T)
                    y += dg[k] * (T - u) * (T - u) / (4 * T);
                const SectionAreas a = run.model.areas().areas(i, y - st.ground[i]);
                total += costs.fill * a.fill + costs.cut * a.cut;
            }
            return total;
        };
        double best = layout.tangent[k] >= least && layout.tangent[k] <= most ? layout.tangent[k] : least;
        double bestCost = cost(best);
        for (int i = 0; i <= 12; ++i) {
            const double T = least * std::pow(most / least, i / 12.0);
            const double c = cost(T);
            if (c < bestCost - 1e-9) {
                best = T;
                bestCost = c;
            }
        }
        // Then closer, by golden sections about the best of the grid.
        const double ratio = std::pow(most / least, 1 / 12.0);
        double lo = std::max(least, best / ratio), hi = std::min(most, best * ratio);
        for (int i = 0; i < 16; ++i) {
            const double m1 = hi - (hi - lo) * 0.618034, m2 = lo + (hi - lo) * 0.618034;
            if (cost(m1) <= cost(m2))
                hi = m2;
            else
                lo = m1;
        }
        if (const double c = cost((lo + hi) / 2); c < bestCost - 1e-9) {
            best = (lo + hi) / 2;
            bestCost = c;
        }
        if (std::fabs(best - layout.tangent[k]) > 0.5) {
            layout.tangent[k] = best;
            changed = true;
        }
    }
    return changed;
}

struct Solved {
    CurveLayout layout;
    std::vector<double> z;
    Status status = Status::Failed;
    std::unique_ptr<ElevationProgram> program;  // solved for the layout, for the rounding to go on with
};

// The layout's elevations, its tangent lengths fitted to them in a few rounds.
Solved solveLayout(const Run& run, CurveLayout layout)
{
    const std::vector<double> pins = innerPins(run.problem);
    Solved best;
    auto program =
        std::make_unique<ElevationProgram>(run.problem, run.model, layout, ElevationProgram::Kind::Search, kLevelMargin);
    for (int round = 0; round < 3; ++round) {
        const Status status = program->solve(run.stop(), 3);
        if (status != Status::Optimal) {
            best.status = status;
            return best;
        }
        best.layout = layout;
        best.z = program->elevations();
        best.status = status;
        if (round == 2 || !fitTangents(layout, best.z, run, pins))
            break;
        program->retune(layout.tangent);
    }
    best.program = std::move(program);
    return best;
}

struct Candidate {
    RoundedGradeLine line;
    std::optional<VerticalAlignment> alignment;
    EarthworkQuantities quantities;
    CurveLayout layout;                         // the programme's points, before rounding
    std::unique_ptr<ElevationProgram> program;  // the programme that gave it
};

// Rounds the layout's solution, checks it and repairs it until it passes.
std::variant<Candidate, GradeLineResult> finish(const Run& run, Solved& solved)
{
    ElevationProgram& program = *solved.program;
    std::vector<Repair> repairs;
    std::set<double> outOfCut;
    std::vector<DesignFinding> last;
    for (int round = 0; round < kRepairRounds; ++round) {
        const Status status = program.solve(run.stop(), 3);
        if (status == Status::Stopped)
            return GradeLineResult{GradeLineResult::Status::Cancelled, std::nullopt, "已取消。"};
        if (status != Status::Optimal) {
            std::string text = "按所选变坡点修正设计检查问题时无解";
            if (!last.empty())
                text += "：" + last.front().message;
            return GradeLineResult{GradeLineResult::Status::Failed, std::nullopt, text};
        }
        auto rounded = roundGradeLine(run.problem, solved.layout, program.elevations());
        if (auto* failure = std::get_if<RoundingFailure>(&rounded)) {
            const std::vector<double> dg = gradeChanges(solved.layout, program.elevations());
            const double smaller = std::fabs(dg[failure->point]) * 0.9;
            program.limitChange(failure->point, -smaller, smaller);
            continue;
        }
        RoundedGradeLine& line = std::get<RoundedGradeLine>(rounded);
        auto built = VerticalAlignment::build(line.points);
        if (auto* problems = std::get_if<std::vector<AlignmentProblem>>(&built))
            return GradeLineResult{GradeLineResult::Status::Failed, std::nullopt,
                                   "方案的变坡点无效：" + (problems->empty() ? std::string() : problems->front().message)};
        VerticalAlignment alignment = std::get<VerticalAlignment>(std::move(built));
        std::vector<DesignFinding> findings;
        for (DesignFinding& f : checkDesign(alignment, run.request.speedKmh, run.request.features, &run.request.ground))
            if (unwanted(f, run.request.generalValues))
                findings.push_back(std::move(f));
        if (findings.empty()) {
            std::optional<EarthworkQuantities> q = run.model.quantities(run.model.heights(alignment));
            if (!q)
                return GradeLineResult{GradeLineResult::Status::Failed, std::nullopt, "土方调配求解失败。"};
            return Candidate{std::move(line), std::move(alignment), std::move(*q), solved.layout,
                             std::move(solved.program)};
        }
        // A gentle grade in cut that was already given the drainage grade
        // once is kept out of cut the next time.
        for (const DesignFinding& f : findings)
            if (f.subject == FindingSubject::DrainageGrade)
                for (const DesignFinding& before : last)
                    if (before.subject == FindingSubject::DrainageGrade && before.point == f.point)
                        outOfCut.insert(line.points[std::size_t(f.point)].chainage);
        // A level missed by the rounding: every level kept further off.
        double missed = 0;
        for (const DesignFinding& f : findings)
            if (f.subject == FindingSubject::MinElevation || f.subject == FindingSubject::MaxElevation)
                missed = std::max(missed, std::fabs(f.value - f.required));
        if (missed > 0)
            program.setLevelMargin(std::min(0.1, program.levelMargin() + missed + 0.005));
        const std::vector<Repair> more = repairsFor(findings, line, solved.layout, run.problem, run.request.ground, outOfCut);
        if (more.empty())
            return GradeLineResult{GradeLineResult::Status::Failed, std::nullopt,
                                   "方案未能通过设计检查：" + findings.front().message};
        for (const Repair& r : more) {
            applyRepair(program, r);
            repairs.push_back(r);
        }
        last = std::move(findings);
    }
    return GradeLineResult{GradeLineResult::Status::Failed, std::nullopt,
                           "方案经多次修正仍未通过设计检查" + (last.empty() ? std::string("。") : "：" + last.front().message)};
}

// Why no profile keeps every level: the first level, in chainage order,
// whose addition leaves the programme without a solution.
std::string infeasibleCause(const Run& run, const CurveLayout& layout)
{
    Problem partial = run.problem;
    const std::size_t n = run.problem.limits.size();
    std::size_t low = 0, high = n;  // infeasible with all n; find the least prefix
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        partial.limits.assign(run.problem.limits.begin(), run.problem.limits.begin() + std::ptrdiff_t(mid + 1));
        ElevationProgram program(partial, run.model, layout, ElevationProgram::Kind::Bound, 0);
        if (program.solve(run.stop(), 1) == Status::Infeasible)
            high = mid;
        else
            low = mid + 1;
    }
    const GradeRules& r = run.problem.rules;
    const std::string rules = "最大纵坡 " + formatFixed3(r.maxGrade * 100) + "%、最大坡长、最小坡长 " + formatFixed3(r.minGradeLength)
        + " m、竖曲线最小半径与最小长度";
    if (low >= n)
        return "在" + rules + "之下找不到纵断面。";
    const LevelLimit& l = run.problem.limits[low];
    std::string level = l.pinned ? "固定高程 " + formatFixed3(l.lower) + " m"
                                 : (std::isfinite(l.lower) ? "最低高程 " + formatFixed3(l.lower) + " m" : std::string())
            + (std::isfinite(l.lower) && std::isfinite(l.upper) ? "、" : "")
            + (std::isfinite(l.upper) ? "最高高程 " + formatFixed3(l.upper) + " m" : std::string());
    return l.name + "（" + formatStation(l.chainage) + "，" + level + "）与其前面的高程要求在" + rules
        + "之下无法同时满足：没有纵断面能满足全部控制。";
}

// Grade change points at even spacing: the layout with the most freedom the
// rules allow, for when the fitted one has no solution.
// The stretch's ends and the kept stations strictly between them.
std::vector<double> keptPoints(const Problem& p, std::vector<double> stations)
{
    std::sort(stations.begin(), stations.end());
    std::vector<double> points{p.from};
    for (const double x : stations)
        if (x > points.back() && x < p.to)
            points.push_back(x);
    points.push_back(p.to);
    return points;
}

std::vector<double> evenPoints(const Problem& p)
{
    const double step = p.rules.stationStep;
    const double spacing = std::ceil((p.rules.minGradeLength + 10) / step) * step;
    std::vector<double> out{p.from};
    const std::vector<double> pins = innerPins(p);
    for (double x = std::ceil((p.from + spacing) / step) * step; x + spacing / 2 < p.to; x += spacing) {
        const bool nearPin = std::any_of(pins.begin(), pins.end(), [&](double pin) {
            return std::fabs(pin - x) < p.rules.curveLength / 2 + step;
        });
        if (!nearPin)
            out.push_back(x);
    }
    out.push_back(p.to);
    return out;
}

}  // namespace

void makeCostModel(const GradeLineRequest& request, GradeLineCostModel& out)
{
    std::string problem;
    const std::optional<Problem> p = makeProblem(request, &problem);
    if (!p) {
        out.problem = problem;
        return;
    }
    std::optional<ModelStations> stations = modelStations(request.ground, p->from, p->to, request.stationInterval, &problem);
    if (!stations) {
        out.problem = problem;
        return;
    }
    const SectionAreaModel* areas = request.areas;
    if (!areas)
        areas = &out.levelGround.emplace(request.shape);
    out.model.emplace(std::move(*stations), *areas, request.costs);
}

GradeLineResult optimiseGradeLine(const GradeLineRequest& request, const OptimiserControl& control)
{
    using S = GradeLineResult::Status;
    std::string text;
    const std::optional<Problem> problem = makeProblem(request, &text);
    if (!problem)
        return {S::InvalidInput, std::nullopt, text};
    if (const std::optional<std::string> bad = earthworkCostsProblem(request.costs))
        return {S::InvalidInput, std::nullopt, *bad};
    if (const std::optional<std::string> conflict = levelConflict(*problem))
        return {S::Infeasible, std::nullopt, *conflict};
    GradeLineCostModel cost;
    makeCostModel(request, cost);
    if (!cost.model)
        return {S::InvalidInput, std::nullopt, cost.problem};
    const EarthworkModel& model = *cost.model;
    const Run run{request, control, *problem, model};
    const GradeRules& rules = problem->rules;
    const ModelStations& st = model.stations();
    const std::vector<double> pins = innerPins(*problem);
    run.progress(0.05, "选择变坡点");

    // The target of the first placement: the ground, held to the levels.
    std::vector<double> target = st.ground, weight(st.chainage.size());
    for (std::size_t i = 0; i < weight.size(); ++i) {
        const double before = i > 0 ? st.chainage[i] - st.chainage[i - 1] : 0;
        const double after = i + 1 < weight.size() ? st.chainage[i + 1] - st.chainage[i] : 0;
        weight[i] = (before + after) / 2;
    }
    for (const LevelLimit& l : problem->limits) {
        const std::size_t i = std::size_t(std::lower_bound(st.chainage.begin(), st.chainage.end(), l.chainage)
                                          - st.chainage.begin());
        for (const std::size_t j : {i == 0 ? i : i - 1, std::min(i, st.chainage.size() - 1)}) {
            target[j] = std::clamp(target[j], l.lower, std::max(l.lower, l.upper));
            weight[j] *= 10;
        }
    }
    PlacementInput placement;
    placement.from = problem->from;
    placement.to = problem->to;
    placement.chainage = st.chainage;
    placement.target = target;
    placement.weight = weight;
    placement.step = rules.stationStep;
    placement.minLength = std::ceil(rules.minGradeLength / rules.stationStep) * rules.stationStep;
    placement.minEndLength = std::ceil((rules.curveLength / 2 + 10) / rules.stationStep) * rules.stationStep;
    placement.maxLength = 4000;
    placement.penalty = 200 * 0.3 * 0.3;
    for (const double x : pins)
        placement.forbidden.push_back({x - rules.curveLength / 2 - rules.stationStep, x + rules.curveLength / 2 + rules.stationStep});

    std::optional<Candidate> best;
    std::optional<GradeLineResult> failure;
    std::vector<double> placed;
    const bool keepStations = !request.keepStations.empty();
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> points =
            keepStations ? keptPoints(*problem, request.keepStations) : placeGradeChanges(placement, run.stop());
        if (run.cancelled())
            return {S::Cancelled, std::nullopt, "已取消。"};
        if (points == placed)
            break;  // the first pass's points again
        placed = points;
        run.progress(0.15 + 0.35 * pass, "求解设计高程");
        Solved solved = solveLayout(run, initialLayout(points, rules, pins));
        if (solved.status == Status::Stopped)
            return {S::Cancelled, std::nullopt, "已取消。"};
        if (solved.status == Status::Infeasible && keepStations)
            return {S::Infeasible, std::nullopt, "保持现有变坡点桩号时：" + infeasibleCause(run, initialLayout(points, rules, pins))};
        if (solved.status == Status::Infeasible) {
            // More grade change points give more freedom; without a solution
            // there either, say which level is out of reach.
            const CurveLayout even = initialLayout(evenPoints(*problem), rules, pins);
            solved = solveLayout(run, even);
            if (solved.status == Status::Infeasible)
                return {S::Infeasible, std::nullopt, infeasibleCause(run, even)};
        }
        if (solved.status != Status::Optimal) {
            failure = GradeLineResult{S::Failed, std::nullopt, "线性规划求解失败。"};
            break;
        }
        run.progress(0.3 + 0.35 * pass, "取整与检查");
        auto finished = finish(run, solved);
        if (auto* result = std::get_if<GradeLineResult>(&finished)) {
            if (result->status == S::Cancelled)
                return *result;
            failure = *result;
        } else {
            Candidate& c = std::get<Candidate>(finished);
            if (!best || c.quantities.cost() < best->quantities.cost())
                best = std::move(c);
        }
        // The second pass fits the points to the first one's design line,
        // which already balances the earthwork and keeps the levels.
        if (!best || keepStations)
            break;
        const std::vector<double> heights = model.heights(*best->alignment);
        for (std::size_t i = 0; i < heights.size(); ++i) {
            placement.target[i] = st.ground[i] + heights[i];
            placement.weight[i] = weight[i];
        }
    }
    if (!best)
        return failure.value_or(GradeLineResult{S::Failed, std::nullopt, "未能求得方案。"});

    run.progress(0.9, "计算下界");
    // The programme that gave the proposal, its margins and repairs lifted
    // and its curves made the proposal's (a point the rounding left out
    // keeps equal grades).
    ElevationProgram& bound = *best->program;
    std::vector<double> tangents(best->layout.chainage.size(), 0);
    for (std::size_t i = 0; i < best->line.layout.chainage.size(); ++i) {
        const auto at = std::find(best->layout.chainage.begin(), best->layout.chainage.end(), best->line.layout.chainage[i]);
        tangents[std::size_t(at - best->layout.chainage.begin())] = best->line.layout.tangent[i];
    }
    bound.makeBound();
    bound.retune(tangents);
    const Status boundStatus = bound.solve(run.stop(), 8);
    if (boundStatus == Status::Stopped)
        return {S::Cancelled, std::nullopt, "已取消。"};
    GradeLineProposal proposal;
    proposal.points = best->line.points;
    proposal.earthwork = std::move(best->quantities);
    proposal.notes = best->line.notes;
    // The solver's optimum is good to its tolerances (1e-7 on each row):
    // a millionth and a cent under it, and never under nothing.
    proposal.lowerBound = boundStatus == Status::Optimal
        ? std::max(0.0, bound.objective() - 1e-6 * std::fabs(bound.objective()) - 0.01)
        : 0;
    run.progress(1, "完成");
    return {S::Proposal, std::move(proposal), {}};
}

}  // namespace talvenor
