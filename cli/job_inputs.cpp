#include "cli/job_inputs.h"

#include <array>
#include <limits>

#include "calc/limits.h"
#include "files/alignment_files.h"
#include "files/chain_break_csv.h"
#include "files/problem_list.h"
#include "files/job_files.h"

namespace talvenor {
namespace {

// Places the stations `at` gives, in order; the problems of those it cannot.
template <class Item, class At>
QStringList placeInOrder(std::vector<Item>& items, const Stationing& stationing, bool inOrder, At at)
{
    QStringList problems;
    double previous = -std::numeric_limits<double>::infinity();
    for (Item& item : items) {
        for (double* station : at(item)) {
            const Stationing::Reading reading =
                inOrder ? stationing.locateAfter(*station, previous) : stationing.locate(*station, 0);
            if (!reading.continuous) {
                problems << QString::fromStdString(reading.problem);
                continue;
            }
            *station = previous = *reading.continuous;
        }
        if (problems.size() >= qsizetype(kMaxListedProblems))
            break;
    }
    return problems;
}

void report(QStringList* problems, const QString& heading, const QStringList& errors)
{
    *problems << heading;
    for (const QString& e : errors)
        *problems << QStringLiteral("  ") + e;
}

}  // namespace

std::optional<JobInputs> loadJobInputs(const QString& path, const QString& equationsPath, QStringList* problems)
{
    LoadedJob loaded = loadJob(path);
    if (!loaded.errors.isEmpty()) {
        report(problems, QStringLiteral("无法读取“%1”：").arg(path), loaded.errors);
        return std::nullopt;
    }
    QString breaksFrom = path;
    if (!equationsPath.isEmpty()) {
        LoadedChainBreaks breaks = loadChainBreaks(equationsPath);
        if (!breaks.errors.isEmpty()) {
            report(problems, QStringLiteral("无法读取断链“%1”：").arg(equationsPath), breaks.errors);
            return std::nullopt;
        }
        loaded.project.chainBreaks = std::move(breaks.breaks);
        breaksFrom = equationsPath;
    }
    auto stationing = Stationing::build(loaded.project.chainBreaks);
    if (auto* found = std::get_if<std::vector<std::string>>(&stationing)) {
        QStringList lines;
        for (const std::string& p : *found)
            lines << QString::fromStdString(p);
        report(problems, QStringLiteral("“%1”中的断链有错误：").arg(breaksFrom), lines);
        return std::nullopt;
    }
    if (alignmentFormatOf(path) != AlignmentFormat::LandXml && !loaded.project.chainBreaks.empty()) {
        std::vector<AlignmentPoint> points = loaded.project.points;
        if (const QStringList lines = placeAlongTheLine(points, std::get<Stationing>(stationing)); !lines.isEmpty()) {
            report(problems, QStringLiteral("“%1”中的桩号与断链不符：").arg(path), lines);
            return std::nullopt;
        }
        loaded.project.points = std::move(points);
    }
    auto built = VerticalAlignment::build(std::move(loaded.project.points), std::get<Stationing>(stationing));
    if (auto* found = std::get_if<std::vector<AlignmentProblem>>(&built)) {
        ProblemList lines;
        for (const AlignmentProblem& p : *found)
            lines.add(QString::fromStdString(p.message));
        report(problems, QStringLiteral("“%1”中的纵断面有错误：").arg(path), lines.take());
        return std::nullopt;
    }
    JobInputs job{std::get<VerticalAlignment>(std::move(built)), std::move(loaded.project.ground),
                  std::move(loaded.project.features), std::move(loaded.project.settings), loaded.hasSettings,
                  std::get<Stationing>(std::move(stationing)), std::move(loaded.project.plan), {}};
    if (!loaded.groundErrors.isEmpty())
        report(&job.groundNotes, QStringLiteral("“%1”中的地面线无法读取，未用地面线：").arg(path), loaded.groundErrors);
    return job;
}

QStringList placeAlongTheLine(std::vector<AlignmentPoint>& points, const Stationing& stationing)
{
    return placeInOrder(points, stationing, true, [](AlignmentPoint& p) { return std::array{&p.chainage}; });
}

QStringList placeAlongTheLine(GroundLine& ground, const Stationing& stationing)
{
    std::vector<GroundPoint> points = ground.points();
    QStringList problems = placeInOrder(points, stationing, true, [](GroundPoint& g) { return std::array{&g.chainage}; });
    ground = GroundLine(std::move(points));
    return problems;
}

QStringList placeAlongTheLine(RouteFeatures& features, const Stationing& stationing)
{
    return placeInOrder(features, stationing, false, [](RouteFeature& f) {
        std::vector<double*> stations{&f.station};
        if (f.endStation)
            stations.push_back(&*f.endStation);
        return stations;
    });
}

Job jobOf(const JobInputs& inputs)
{
    Job job{inputs.alignment.points(), inputs.ground, inputs.features, inputs.settings};
    job.chainBreaks = inputs.stationing.breaks();
    job.plan = inputs.plan;
    return job;
}

std::optional<GroundLine> loadGroundInput(const QString& path, QStringList* problems)
{
    LoadedGround loaded = loadGroundFile(path);
    if (!loaded.errors.isEmpty()) {
        report(problems, QStringLiteral("无法读取地面线“%1”：").arg(path), loaded.errors);
        return std::nullopt;
    }
    return std::move(loaded.ground);
}

std::optional<RouteFeatures> loadRouteFeatureInput(const QString& path, QStringList* problems)
{
    LoadedRouteFeatures loaded = loadRouteFeatures(path);
    if (!loaded.errors.isEmpty()) {
        report(problems, QStringLiteral("无法读取控制点与构造物“%1”：").arg(path), loaded.errors);
        return std::nullopt;
    }
    return std::move(loaded.features);
}

}  // namespace talvenor
