#include "cli/job_inputs.h"

#include "files/alignment_files.h"
#include "files/problem_list.h"
#include "files/job_files.h"

namespace talvenor {
namespace {

void report(QStringList* problems, const QString& heading, const QStringList& errors)
{
    *problems << heading;
    for (const QString& e : errors)
        *problems << QStringLiteral("  ") + e;
}

}  // namespace

std::optional<JobInputs> loadJobInputs(const QString& path, QStringList* problems)
{
    LoadedJob loaded = loadJob(path);
    if (!loaded.errors.isEmpty()) {
        report(problems, QStringLiteral("无法读取“%1”：").arg(path), loaded.errors);
        return std::nullopt;
    }
    auto built = VerticalAlignment::build(std::move(loaded.project.points));
    if (auto* found = std::get_if<std::vector<AlignmentProblem>>(&built)) {
        ProblemList lines;
        for (const AlignmentProblem& p : *found)
            lines.add(QString::fromStdString(p.message));
        report(problems, QStringLiteral("“%1”中的纵断面有错误：").arg(path), lines.take());
        return std::nullopt;
    }
    JobInputs job{std::get<VerticalAlignment>(std::move(built)), std::move(loaded.project.ground),
                  std::move(loaded.project.features), std::move(loaded.project.settings), loaded.hasSettings, {}};
    if (!loaded.groundErrors.isEmpty())
        report(&job.groundNotes, QStringLiteral("“%1”中的地面线无法读取，未用地面线：").arg(path), loaded.groundErrors);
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
