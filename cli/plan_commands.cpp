// The plan's commands and the ground from a terrain: plan, coords, ground.
#include "cli/profile_tool_commands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cmath>
#include <limits>

#include "calc/design_check.h"
#include "calc/earthwork.h"
#include "calc/earthwork_report.h"
#include "calc/exact_figures.h"
#include "calc/ground_coverage.h"
#include "calc/ground_report.h"
#include "calc/limits.h"
#include "calc/plan/plan_check.h"
#include "calc/plan/plan_tables.h"
#include "calc/report_tables.h"
#include "calc/setting_rules.h"
#include "calc/station_table.h"
#include "calc/sheet/sheet_set.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "calc/terrain/terrain_job_ground.h"
#include "calc/terrain/terrain_sections.h"
#include "calc/optimiser/grade_line_optimiser.h"
#include "cli/job_inputs.h"
#include "cli/plan_inputs.h"
#include "cli/terrain_inputs.h"
#include "cli/optimize_summary.h"
#include "cli/sheet_command.h"
#include "files/alignment_files.h"
#include "files/cross_section_csv.h"
#include "files/earthwork_costs_file.h"
#include "files/file_io.h"
#include "files/problem_list.h"
#include "files/job_files.h"
#include "files/table_export.h"

namespace talvenor {

std::optional<HorizontalAlignment> Tool::loadPlan(const QString& path)
{
    std::optional<double> start;
    if (parser_.optionNames().contains(QStringLiteral("start")))
        start = stationOption(QStringLiteral("start"));
    QStringList found;
    std::optional<HorizontalAlignment> plan = loadPlanInput(path, start, &found);
    problems(found);
    return plan;
}

std::optional<std::optional<HorizontalAlignment>> Tool::planFor(const JobInputs& job)
{
    if (parser_.isSet(QStringLiteral("plan"))) {
        std::optional<HorizontalAlignment> plan = loadPlan(parser_.value(QStringLiteral("plan")));
        if (!plan)
            return std::nullopt;
        return plan;
    }
    if (job.plan.empty())
        return std::optional<HorizontalAlignment>();
    auto built = HorizontalAlignment::build(job.plan);
    if (auto* plan = std::get_if<HorizontalAlignment>(&built))
        return std::optional<HorizontalAlignment>(std::move(*plan));
    problem(QStringLiteral("注意：“%1”中的平面线形有错误，未用：").arg(positionals_[0]));
    for (const PlanProblem& p : std::get<std::vector<PlanProblem>>(built))
        problem(QStringLiteral("  ") + QString::fromStdString(p.message));
    return std::optional<HorizontalAlignment>();
}

int Tool::plan()
{
    parse(arguments_, {valueOption("start"), outputOption()}, 1);
    tableTarget();
    if (!alignmentFormatOf(positionals_[0]))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(positionals_[0])};
    const std::optional<HorizontalAlignment> plan = loadPlan(positionals_[0]);
    if (!plan)
        return kToolFileOrAlignmentError;
    return writeTable(planCurveTableReport(*plan), QStringLiteral("直线、曲线及转角表"));
}

int Tool::coords()
{
    parse(arguments_,
          {valueOption("step"), valueOption("from"), valueOption("to"), valueOption("start"), outputOption()}, 1);
    tableTarget();
    if (!alignmentFormatOf(positionals_[0]))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(positionals_[0])};
    CoordinateTableOptions options;
    options.interval = stepOption().value_or(options.interval);
    if (parser_.isSet(QStringLiteral("from")))
        options.from = stationOption(QStringLiteral("from"));
    if (parser_.isSet(QStringLiteral("to")))
        options.to = stationOption(QStringLiteral("to"));
    if (options.from && options.to && *options.from > *options.to)
        throw UsageError{QStringLiteral("--from 的桩号大于 --to 的桩号")};
    const std::optional<HorizontalAlignment> plan = loadPlan(positionals_[0]);
    if (!plan)
        return kToolFileOrAlignmentError;
    // Outside the route there are no coordinates.
    const double from = options.from.value_or(plan->startStation());
    const double to = options.to.value_or(plan->endStation());
    if (from < plan->startStation() || to > plan->endStation() || from > to)
        throw UsageError{QStringLiteral("桩号范围应在平面线形的起点 %1 与终点 %2 之间")
                             .arg(QString::fromStdString(formatStation(plan->startStation())),
                                  QString::fromStdString(formatStation(plan->endStation())))};
    if (coordinateTableRowCount(*plan, options) > kMaxStationTableRows)
        throw DataError{{QString::fromStdString(tooManyStationRowsText()), QStringLiteral("请加大 --step，或用 --from、--to 缩短范围")}};
    const std::vector<CoordinateRow> rows = buildCoordinateTable(*plan, options);
    return writeTable(coordinateTableRows(rows), QStringLiteral("逐桩坐标表"));
}

int Tool::ground()
{
    parse(arguments_,
          {valueOption("terrain"), valueOption("step"), valueOption("sections"), valueOption("start"), outputOption()},
          1);
    const TableTarget target = tableTarget();
    if (!parser_.isSet(QStringLiteral("terrain")))
        throw UsageError{QStringLiteral("ground 需要 --terrain 地面模型文件")};
    const QString terrainPath = terrainPathOf(parser_);
    if (!alignmentFormatOf(positionals_[0]))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(positionals_[0])};
    const double interval = stepOption().value_or(JobSettings{}.stationInterval);
    const std::optional<double> width = numberOption(QStringLiteral("sections"), sectionWidthRule);
    if (width && target != TableTarget::Csv)
        throw UsageError{QStringLiteral("--sections 需要 -o 输出的 .csv 文件：横断面地面线表写在它旁边")};
    const std::optional<HorizontalAlignment> plan = loadPlan(positionals_[0]);
    if (!plan)
        return kToolFileOrAlignmentError;
    const double from = plan->startStation(), to = plan->endStation();
    if ((to - from) / interval > double(kMaxStationTableRows))
        throw DataError{{QString::fromStdString(tooManyStationRowsText()), QStringLiteral("请加大 --step")}};
    QStringList found, notes;
    const std::shared_ptr<const TerrainModel> terrain = loadTerrainInput(terrainPath, &found, &notes);
    problems(found);
    problems(notes);
    if (!terrain)
        return kToolFileOrAlignmentError;

    TerrainGroundOptions options;
    options.interval = interval;
    const GroundLine line = joinedGroundLine(terrainGroundLine(*plan, *terrain, options));
    if (line.empty())
        throw DataError{{QStringLiteral("平面线形不在地面模型“%1”的范围内：没有地面线").arg(terrainPath)}};
    if (const std::string gaps = groundGapsNote(line, from, to); !gaps.empty())
        problem(QString::fromStdString(gaps));
    const int status = writeTable(groundLineReport(line), QStringLiteral("地面线"));
    if (status != kToolOk || !width)
        return status;

    // The cross sections at the ends and every multiple of the interval between.
    std::vector<double> stations{from};
    for (double k = std::floor(from / interval) + 1; k * interval < to; k += 1)
        stations.push_back(k * interval);
    if (to > from)
        stations.push_back(to);
    const QByteArray sections = writeCrossSectionCsv(crossSectionGrounds(*plan, *terrain, stations, *width, *width));
    const QFileInfo out(parser_.value(QStringLiteral("output")));
    const QString path = out.dir().filePath(out.completeBaseName() + QStringLiteral("-横断面.") + out.suffix());
    QString error;
    if (!writeFileAtomically(path, sections, &error)) {
        problem(QStringLiteral("无法写入“%1”：%2").arg(path, error));
        return kToolFileOrAlignmentError;
    }
    return kToolOk;
}

}  // namespace talvenor
