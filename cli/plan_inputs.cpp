#include "cli/plan_inputs.h"

#include "files/plan_files.h"
#include "files/problem_list.h"

namespace talvenor {

std::optional<HorizontalAlignment> loadPlanInput(const QString& path, std::optional<double> start,
                                                 QStringList* problems)
{
    auto report = [problems](const QString& heading, const QStringList& lines) {
        *problems << heading;
        for (const QString& line : lines)
            *problems << QStringLiteral("  ") + line;
    };
    LoadedPlan loaded = loadPlanFile(path);
    if (!loaded.errors.isEmpty()) {
        report(QStringLiteral("无法读取平面“%1”：").arg(path), loaded.errors);
        return std::nullopt;
    }
    if (start)
        loaded.plan.startStation = *start;
    auto built = HorizontalAlignment::build(std::move(loaded.plan));
    if (auto* found = std::get_if<std::vector<PlanProblem>>(&built)) {
        ProblemList lines;
        for (const PlanProblem& p : *found)
            lines.add(QString::fromStdString(p.message));
        report(QStringLiteral("“%1”中的平面线形有错误：").arg(path), lines.take());
        return std::nullopt;
    }
    return std::get<HorizontalAlignment>(std::move(built));
}

}  // namespace talvenor
