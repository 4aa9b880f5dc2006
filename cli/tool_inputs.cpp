// The commands' options, their inputs and where their output goes.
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

QString terrainPathOf(const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("terrain")))
        return {};
    const QString path = parser.value(QStringLiteral("terrain"));
    if (!terrainKindOf(path))
        throw UsageError{QStringLiteral("“%1”不是地面模型文件：应为测量点 .csv、.txt，LandXML 曲面 .xml，"
                                        "或 DEM .tif、.tiff、.asc").arg(path)};
    if (parser.isSet(QStringLiteral("ground")))
        throw UsageError{QStringLiteral("--terrain 与 --ground 只能给出一个：地面线取自地面模型或取自地面线文件")};
    return path;
}

QCommandLineOption outputOption()
{
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("OUT"));
}

QCommandLineOption valueOption(const char* name)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
}

void Tool::parse(const QStringList& arguments, const QList<QCommandLineOption>& options, int positionals)
{
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOptions(options);
    if (!parser_.parse(QStringList{QStringLiteral("talvenor-profile")} + arguments.mid(1))) {
        if (!parser_.unknownOptionNames().isEmpty())
            throw UsageError{QStringLiteral("命令 %1 没有选项“%2”")
                                 .arg(arguments.first(), parser_.unknownOptionNames().first())};
        throw UsageError{QStringLiteral("选项有误：%1").arg(parser_.errorText())};
    }
    positionals_ = parser_.positionalArguments();
    if (positionals_.size() != positionals)
        throw UsageError{QStringLiteral("命令 %1 需要 %2 个文件参数，给了 %3 个")
                             .arg(arguments.first())
                             .arg(positionals)
                             .arg(positionals_.size())};
    for (const QCommandLineOption& option : options)
        if (parser_.values(option).size() > 1)
            throw UsageError{QStringLiteral("选项 --%1 只能给一次").arg(option.names().last())};
}

double Tool::stationOption(const QString& name) const
{
    const QString text = parser_.value(name);
    // A station a 长链 repeats may carry its mark: K5+170(2).
    const auto split = splitOccurrenceMark(text.toStdString());
    if (const std::optional<double> value = split ? parseStation(split->first) : std::nullopt)
        return *value;
    throw UsageError{QStringLiteral("--%1 的值“%2”不是桩号（米数或 K 桩号）").arg(name, text)};
}

Tool::TableTarget Tool::tableTarget() const
{
    if (!parser_.isSet(QStringLiteral("output")))
        return TableTarget::Stdout;
    const QString suffix = QFileInfo(parser_.value(QStringLiteral("output"))).suffix().toLower();
    if (suffix == QLatin1StringView("csv"))
        return TableTarget::Csv;
    if (suffix == QLatin1StringView("xlsx"))
        return TableTarget::Xlsx;
    throw UsageError{QStringLiteral("表格只能写成 .csv 或 .xlsx 文件，不能写成“%1”")
                         .arg(parser_.value(QStringLiteral("output")))};
}

std::optional<double> Tool::numberOption(const QString& name, std::string (*rule)(double)) const
{
    if (!parser_.isSet(name))
        return std::nullopt;
    const QString text = parser_.value(name);
    const std::optional<double> value = parseNumber(text.toStdString());
    const std::string allowed = rule(value.value_or(std::nan("")));
    if (!value || !allowed.empty())
        throw UsageError{QStringLiteral("--%1 的值“%2”%3").arg(name, text, QString::fromStdString(allowed))};
    return value;
}

std::optional<double> Tool::stepOption() const
{
    return numberOption(QStringLiteral("step"), stationIntervalRule);
}

void Tool::problems(const QStringList& lines)
{
    for (const QString& line : lines)
        problem(line);
}

std::optional<JobInputs> Tool::loadInputs(const QString& path)
{
    if (!alignmentFormatOf(path))
        throw UsageError{QStringLiteral("“%1”不是项目或变坡点文件：应为 .xml、.csv 或 .txt").arg(path)};
    const bool withGround = parser_.optionNames().contains(QStringLiteral("ground"));
    const bool withControls = parser_.optionNames().contains(QStringLiteral("controls"));
    const QString groundPath = withGround ? parser_.value(QStringLiteral("ground")) : QString();
    const QString controlsPath = withControls ? parser_.value(QStringLiteral("controls")) : QString();
    if (withGround && !alignmentFormatOf(groundPath))
        throw UsageError{QStringLiteral("“%1”不是地面线文件：应为 .csv、.txt 或 .xml").arg(groundPath)};
    if (withControls && !alignmentFormatOf(controlsPath))
        throw UsageError{QStringLiteral("“%1”不是控制点与构造物文件：应为 .csv、.txt 或项目文件 .xml").arg(controlsPath)};

    const QString equationsPath = parser_.value(QStringLiteral("equations"));
    if (!equationsPath.isEmpty() && !alignmentFormatOf(equationsPath))
        throw UsageError{QStringLiteral("“%1”不是断链文件：应为 .csv 或 .txt").arg(equationsPath)};

    QStringList found;
    std::optional<JobInputs> job = loadJobInputs(path, equationsPath, &found);
    const auto labelledCsv = [&](const QString& file) {
        return job && !job->stationing.empty() && alignmentFormatOf(file) != AlignmentFormat::LandXml;
    };
    if (job && withGround) {
        if (std::optional<GroundLine> ground = loadGroundInput(groundPath, &found)) {
            if (labelledCsv(groundPath))
                if (const QStringList lines = placeAlongTheLine(*ground, job->stationing); !lines.isEmpty())
                    throw DataError{QStringList{QStringLiteral("地面线“%1”中的桩号与断链不符：").arg(groundPath)} + lines};
            job->ground = std::move(*ground);
            job->groundNotes.clear();  // FILE's own ground line is not used
        } else {
            job.reset();
        }
    }
    if (job && withControls) {
        if (std::optional<RouteFeatures> features = loadRouteFeatureInput(controlsPath, &found)) {
            if (labelledCsv(controlsPath))
                if (const QStringList lines = placeAlongTheLine(*features, job->stationing); !lines.isEmpty())
                    throw DataError{QStringList{QStringLiteral("控制点与构造物“%1”中的桩号与断链不符：").arg(controlsPath)}
                                    + lines};
            job->features = std::move(*features);
        }
        else
            job.reset();
    }
    problems(found);
    if (job && !job->groundNotes.isEmpty())
        problems(job->groundNotes);
    if (job && parser_.optionNames().contains(QStringLiteral("terrain")) && !takeTerrainGround(*job))
        job.reset();
    return job;
}

bool Tool::takeTerrainGround(JobInputs& job)
{
    const QString path = terrainPathOf(parser_);
    std::optional<HorizontalAlignment> plan;
    if (parser_.optionNames().contains(QStringLiteral("plan"))) {
        if (!(plan = loadPlan(parser_.value(QStringLiteral("plan")))))
            return false;
    } else if (job.plan.empty()) {
        throw UsageError{QStringLiteral("--terrain 需要平面线形：用 --plan 给出平面文件，或用含平面线形的项目文件")};
    } else {
        auto built = HorizontalAlignment::build(job.plan);
        if (auto* found = std::get_if<std::vector<PlanProblem>>(&built)) {
            ProblemList lines;
            for (const PlanProblem& p : *found)
                lines.add(QString::fromStdString(p.message));
            problem(QStringLiteral("项目文件中的平面线形有错误，无法从地面模型提取地面线："));
            for (const QString& line : lines.take())
                problem(QStringLiteral("  ") + line);
            return false;
        }
        plan = std::get<HorizontalAlignment>(std::move(built));
    }
    QStringList found, notes;
    const std::shared_ptr<const TerrainModel> terrain = loadTerrainInput(path, &found, &notes);
    problems(found);
    problems(notes);
    if (!terrain)
        return false;
    TerrainGroundOptions options;
    options.interval = parser_.optionNames().contains(QStringLiteral("step")) ? *stepOption()
                                                                              : job.settings.stationInterval;
    job.ground = joinedGroundLine(terrainGroundLine(*plan, *terrain, options));
    job.groundNotes.clear();
    if (job.ground.empty())
        throw DataError{{QStringLiteral("平面线形不在地面模型“%1”的范围内：没有地面线").arg(path)}};
    constexpr double kEverywhere = std::numeric_limits<double>::infinity();
    if (const std::string gaps =
            groundGapsNote(job.ground, -kEverywhere, kEverywhere, [&](double c) { return job.stationing.text(c); });
        !gaps.empty())
        problem(QString::fromStdString(gaps));
    job.plan = plan->layout();
    job.settings.terrain.file = path.toStdString();
    job.settings.terrain.kind = *terrainKindOf(path);
    job.settings.terrain.groundFromTerrain = true;
    return true;
}



void Tool::noteGroundOutside(const GroundLine& ground, double from, double to)
{
    if (const std::string note = groundOutsideNote(ground, from, to); !note.empty())
        problem(QString::fromStdString(note));
}

void Tool::requireTable(const VerticalAlignment& alignment, const StationTableOptions& options,
                        const Stationing& stationing, const QString& hint)
{
    const std::string problem = stationTableProblem(alignment, options, stationing);
    if (problem.empty())
        return;
    QStringList lines{QString::fromStdString(problem)};
    if (stationTableRowCount(alignment, options, stationing) > kMaxStationTableRows)
        lines << hint;
    throw DataError{lines};
}

bool Tool::writeOutput(const QByteArray& bytes)
{
    bool written = out_.write(bytes) == bytes.size();
    // Standard output is buffered below the device; a failure shows at the flush.
    if (auto* file = qobject_cast<QFileDevice*>(&out_))
        written = file->flush() && written;
    if (!written)
        problem(QStringLiteral("无法写入标准输出：输出已关闭或所在的磁盘已满（%1）").arg(out_.errorString()));
    return written;
}

int Tool::writeTable(const ReportRows& table, const QString& sheetName)
{
    const TableTarget target = tableTarget();
    if (target == TableTarget::Stdout)
        return writeOutput(tableCsv(table, false)) ? kToolOk : kToolFileOrAlignmentError;
    const QString path = parser_.value(QStringLiteral("output"));
    QString error;
    const bool written = target == TableTarget::Csv ? writeFileAtomically(path, tableCsv(table, true), &error)
                                                    : writeTableXlsx(table, sheetName, path, &error);
    if (!written) {
        problem(QStringLiteral("无法写入“%1”：%2").arg(path, error));
        return kToolFileOrAlignmentError;
    }
    return kToolOk;
}

}  // namespace talvenor
