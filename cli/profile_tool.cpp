#include "cli/profile_tool.h"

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
namespace {

// Usage problems are reported as this exception and turned into exit status 2.
struct UsageError {
    QString message;
};

// What the data cannot give (a table over the row limit): exit status 1.
struct DataError {
    QStringList lines;
};

class Tool {
public:
    Tool(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}
    int run(const QStringList& arguments);

private:
    void problem(const QString& text) { err_.write((text + QLatin1Char('\n')).toUtf8()); }
    // Writes a command's output to standard output; false, with the reason
    // told, when not all of it gets there (a full disk, a closed file).
    bool writeOutput(const QByteArray& bytes);

    // Parses the command's options and positional arguments; throws UsageError.
    void parse(const QStringList& arguments, const QList<QCommandLineOption>& options, int positionals);
    double stationOption(const QString& name) const;
    // A plain number that `rule` (calc/setting_rules.h) allows.
    std::optional<double> numberOption(const QString& name, std::string (*rule)(double)) const;
    std::optional<double> stepOption() const;
    enum class TableTarget { Stdout, Csv, Xlsx };
    TableTarget tableTarget() const;

    // Loads the job of FILE, with the ground line of --ground and the route
    // features of --controls where the command has those options and they
    // are given; nothing (with the problems written) on failure.
    std::optional<JobInputs> loadInputs(const QString& path);
    // With --terrain: the ground line taken from the terrain along the plan
    // (--plan, or the project file's own) in place of FILE's, the plan and
    // the terrain's file kept in the job; false (the problems written) when
    // either cannot be read.
    bool takeTerrainGround(JobInputs& job);
    void problems(const QStringList& lines);
    // A note on standard error when the ground line lies wholly outside the stretch.
    void noteGroundOutside(const GroundLine& ground, double from, double to);
    // Throws DataError, with `hint`, for options that give no table
    // (stationTableProblem): no rows, or more than the limit.
    void requireTable(const VerticalAlignment& alignment, const StationTableOptions& options,
                      const Stationing& stationing, const QString& hint);
    int writeTable(const ReportRows& table, const QString& sheetName);
    int writeTable(const ReportTable& table, const QString& sheetName) { return writeTable(reportRows(table), sheetName); }

    int table();
    int curves();
    int check();
    int earthwork();
    int convert();
    int sheet();
    int plan();
    int coords();
    // The route in plan of a plan option's or argument's file, with --start
    // where the command has it; nothing (with the problems written) on failure.
    std::optional<HorizontalAlignment> loadPlan(const QString& path);
    // The route in plan of --plan, or else the project's own where it has
    // one that builds (a note where it does not); nothing, with the problems
    // written, when --plan's cannot be read.
    std::optional<std::optional<HorizontalAlignment>> planFor(const JobInputs& job);
    int optimize();
    int ground();
    int speedOption() const;

    QIODevice& out_;
    QIODevice& err_;
    QStringList arguments_;
    QCommandLineParser parser_;
    QStringList positionals_;
};

// A --terrain option's file, checked for its kind before anything is read.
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

int Tool::table()
{
    parse(arguments_,
          {valueOption("step"), valueOption("from"), valueOption("to"), valueOption("ground"), valueOption("equations"),
           valueOption("terrain"), valueOption("plan"),
           outputOption()},
          1);
    tableTarget();  // usage problems first, before any file is read
    terrainPathOf(parser_);
    const std::optional<double> step = stepOption();
    StationTableOptions options;
    if (parser_.isSet(QStringLiteral("from")))
        options.from = stationOption(QStringLiteral("from"));
    if (parser_.isSet(QStringLiteral("to")))
        options.to = stationOption(QStringLiteral("to"));

    const std::optional<JobInputs> job = loadInputs(positionals_[0]);
    if (!job)
        return kToolFileOrAlignmentError;
    // The range in labelled stations, as the job's chain breaks give them.
    for (auto [name, target] : {std::pair{"from", &options.from}, std::pair{"to", &options.to}}) {
        if (!*target)
            continue;
        const QString text = parser_.value(QLatin1StringView(name));
        const Stationing::Reading reading = job->stationing.read(text.toStdString());
        if (!reading.continuous)
            throw UsageError{QStringLiteral("--%1 的值“%2”：%3").arg(QLatin1StringView(name), text,
                                                                   QString::fromStdString(reading.problem))};
        *target = *reading.continuous;
    }
    if (options.from && options.to && *options.from > *options.to)
        throw UsageError{QStringLiteral("--from 的桩号大于 --to 的桩号")};
    options.interval = step.value_or(job->settings.stationInterval);
    const double from = options.from.value_or(job->alignment.startChainage());
    const double to = options.to.value_or(job->alignment.endChainage());
    if (from > to)
        throw UsageError{QStringLiteral("起始桩号 %1 大于终止桩号 %2")
                             .arg(QString::fromStdString(job->stationing.text(from)),
                                  QString::fromStdString(job->stationing.text(to)))};
    requireTable(job->alignment, options, job->stationing, QStringLiteral("请加大 --step，或用 --from、--to 缩短范围"));

    const GroundLine& ground = job->ground;
    noteGroundOutside(ground, from, to);
    const std::vector<StationRow> rows =
        buildStationTable(job->alignment, options, ground.empty() ? nullptr : &ground, job->stationing);
    const ProfileFigures figures(job->alignment, ground.empty() ? nullptr : &ground);
    StationTableLook look;
    look.stationing = &job->stationing;
    look.continuousColumn = job->settings.stationTable.continuousColumn;
    return writeTable(stationTableRows(figures, rows, look), QStringLiteral("逐桩设计高程表"));
}

int Tool::curves()
{
    parse(arguments_, {valueOption("equations"), outputOption()}, 1);
    tableTarget();
    const std::optional<JobInputs> job = loadInputs(positionals_[0]);
    if (!job)
        return kToolFileOrAlignmentError;
    return writeTable(curveTableReport(job->alignment, job->stationing), QStringLiteral("纵坡、竖曲线表"));
}

int Tool::check()
{
    parse(arguments_,
          {valueOption("speed"), valueOption("controls"), valueOption("ground"), valueOption("plan"), valueOption("start"),
           valueOption("equations")},
          1);
    if (parser_.isSet(QStringLiteral("start")) && !parser_.isSet(QStringLiteral("plan")))
        throw UsageError{QStringLiteral("--start 是平面线形的起点桩号，须与 --plan 一起给出")};
    std::optional<int> speed;
    if (parser_.isSet(QStringLiteral("speed"))) {
        const QString text = parser_.value(QStringLiteral("speed"));
        bool ok = false;
        speed = text.trimmed().toInt(&ok);
        if (const std::string rule = designSpeedRule(ok ? *speed : 0); !rule.empty())
            throw UsageError{QStringLiteral("设计速度“%1”%2").arg(text, QString::fromStdString(rule))};
    }
    if (!speed && alignmentFormatOf(positionals_[0]) != AlignmentFormat::LandXml)
        throw UsageError{QStringLiteral("check 需要 --speed 设计速度（km/h）")};
    const bool withPlan = parser_.isSet(QStringLiteral("plan"));
    if (withPlan && !alignmentFormatOf(parser_.value(QStringLiteral("plan"))))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(parser_.value(QStringLiteral("plan")))};
    const std::optional<JobInputs> job = loadInputs(positionals_[0]);
    if (!job)
        return kToolFileOrAlignmentError;
    const std::optional<std::optional<HorizontalAlignment>> given = planFor(*job);
    if (!given)
        return kToolFileOrAlignmentError;
    const std::optional<HorizontalAlignment>& plan = *given;
    if (!speed && !job->hasSettings)
        throw UsageError{QStringLiteral("check 需要 --speed 设计速度（km/h）：“%1”中没有设计设置").arg(positionals_[0])};
    const int kmh = speed.value_or(job->settings.designSpeed);

    std::vector<DesignFinding> findings =
        checkDesign(job->alignment, kmh, job->features, job->ground.empty() ? nullptr : &job->ground, job->stationing);
    if (plan) {
        for (std::vector<DesignFinding> more :
             {checkPlan(*plan, kmh), checkCurveCombination(*plan, verticalCurveSpans(job->alignment))})
            findings.insert(findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    qsizetype broken = 0, belowGeneral = 0, notChecked = 0, notes = 0;
    for (const DesignFinding& f : findings) {
        switch (f.severity) {
        case FindingSeverity::BreaksLimit: ++broken; break;
        case FindingSeverity::BelowGeneral: ++belowGeneral; break;
        case FindingSeverity::NotChecked: ++notChecked; break;
        case FindingSeverity::Note: ++notes; break;
        }
    }
    QString report = QStringLiteral("设计速度 %1 km/h，按 JTG D20-2017 检查").arg(kmh);
    if (plan)
        report += QStringLiteral("纵断面和平面线形");
    if (!job->features.empty())
        report += QStringLiteral("，并检查 %1 处控制点与构造物的高程").arg(job->features.size());
    report += QStringLiteral("：\n");
    ProblemList listed;
    for (const DesignFinding& f : findings)
        listed.add(QString::fromStdString(f.message));
    for (const QString& line : listed.take())
        report += line + QLatin1Char('\n');
    if (findings.empty()) {
        report += QStringLiteral("全部满足规范要求。\n");
    } else {
        report += QStringLiteral("共 %1 项：突破极限值 %2 项，低于一般值 %3 项").arg(findings.size()).arg(broken).arg(belowGeneral);
        if (notes > 0)
            report += QStringLiteral("，提示 %1 项").arg(notes);
        if (notChecked > 0)
            report += QStringLiteral("；%1 处控制点与构造物在纵断面之外，未检查").arg(notChecked);
        report += QStringLiteral("。\n");
    }
    if (!writeOutput(report.toUtf8()))
        return kToolFileOrAlignmentError;
    return broken + notChecked > 0 ? kToolLimitBroken : kToolOk;
}

int Tool::earthwork()
{
    parse(arguments_,
          {valueOption("ground"), valueOption("width"), valueOption("fill-slope"), valueOption("cut-slope"),
           valueOption("step"), valueOption("equations"), valueOption("terrain"), valueOption("plan"), outputOption()},
          1);
    tableTarget();
    terrainPathOf(parser_);
    const std::optional<double> step = stepOption();
    const std::optional<double> width = numberOption(QStringLiteral("width"), roadbedWidthRule);
    const std::optional<double> fillSlope = numberOption(QStringLiteral("fill-slope"), sideSlopeRule);
    const std::optional<double> cutSlope = numberOption(QStringLiteral("cut-slope"), sideSlopeRule);
    const std::optional<JobInputs> job = loadInputs(positionals_[0]);
    if (!job)
        return kToolFileOrAlignmentError;
    if (job->ground.empty() && !job->groundNotes.isEmpty())  // the file has one, which cannot be read
        throw DataError{{QStringLiteral("earthwork 需要地面线：“%1”中的地面线无法读取（见上），可用 --ground 给出地面线文件")
                             .arg(positionals_[0])}};
    if (job->ground.empty())
        throw UsageError{QStringLiteral("earthwork 需要地面线：用 --ground 给出地面线文件，或用含地面线的项目文件")};

    StationTableOptions options;
    options.interval = step.value_or(job->settings.stationInterval);
    requireTable(job->alignment, options, job->stationing, QStringLiteral("请加大 --step"));
    EarthworkTemplate shape = job->settings.earthwork;
    shape.roadbedWidth = width.value_or(shape.roadbedWidth);
    shape.fillSlope = fillSlope.value_or(shape.fillSlope);
    shape.cutSlope = cutSlope.value_or(shape.cutSlope);

    const GroundLine& ground = job->ground;
    const ProfileFigures figures(job->alignment, &ground);
    const EarthworkEstimate estimate(figures, buildStationTable(job->alignment, options, &ground, job->stationing), shape);
    // Zero totals for want of ground are no estimate; a part without ground is named.
    if (!estimate.anyGround())
        throw DataError{{QStringLiteral("地面线（%1 至 %2）与纵断面（%3 至 %4）没有共同的区段，无法估算土方")
                             .arg(QString::fromStdString(formatStation(ground.points().front().chainage)),
                                  QString::fromStdString(formatStation(ground.points().back().chainage)),
                                  QString::fromStdString(formatStation(job->alignment.startChainage())),
                                  QString::fromStdString(formatStation(job->alignment.endChainage())))}};
    if (const std::string gaps = earthworkGapsText(estimate.gaps()); !gaps.empty())
        problem(QStringLiteral("无地面线、未计入土方数量的区段：%1").arg(QString::fromStdString(gaps)));
    return writeTable(earthworkTableRows(estimate), QStringLiteral("土方估算表"));
}

int Tool::convert()
{
    parse(arguments_,
          {valueOption("ground"), valueOption("controls"), valueOption("equations"), valueOption("terrain"),
           valueOption("plan"), valueOption("start")},
          2);
    const QString in = positionals_[0];
    const QString out = positionals_[1];
    const std::optional<AlignmentFormat> format = alignmentFormatOf(out);
    if (!format)
        throw UsageError{QStringLiteral("convert 只能写成 .csv、.txt 或 .xml 文件，不能写成“%1”").arg(out)};
    const bool withPlan = parser_.isSet(QStringLiteral("plan"));
    if (*format != AlignmentFormat::LandXml
        && (parser_.isSet(QStringLiteral("ground")) || parser_.isSet(QStringLiteral("controls"))
            || parser_.isSet(QStringLiteral("equations"))))
        throw UsageError{QStringLiteral("--ground、--controls 和 --equations 只能用于写成 .xml 项目文件")};
    if (*format != AlignmentFormat::LandXml && withPlan)
        throw UsageError{QStringLiteral("--plan 只能用于写成 .xml 项目文件")};
    if (parser_.isSet(QStringLiteral("start")) && !withPlan)
        throw UsageError{QStringLiteral("--start 是平面线形的起点桩号，须与 --plan 一起给出")};
    if (withPlan && !alignmentFormatOf(parser_.value(QStringLiteral("plan"))))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(parser_.value(QStringLiteral("plan")))};
    if (*format != AlignmentFormat::LandXml && parser_.isSet(QStringLiteral("terrain")))
        throw UsageError{QStringLiteral("--terrain 只能用于写成 .xml 项目文件：变坡点文件不含地面线")};
    const QString terrainPath = terrainPathOf(parser_);
    const std::optional<JobInputs> job = loadInputs(in);
    if (!job)
        return kToolFileOrAlignmentError;
    std::optional<HorizontalAlignment> plan;
    if (withPlan) {
        plan = loadPlan(parser_.value(QStringLiteral("plan")));
        if (!plan)
            return kToolFileOrAlignmentError;
    }
    QString error;
    bool written = false;
    if (*format == AlignmentFormat::LandXml) {
        // FILE's own ground line could not be read: the project file written would lack it.
        if (const QString lost = partLostFrom(in, !job->groundNotes.isEmpty(), job->ground); !lost.isEmpty())
            throw DataError{{QStringLiteral("未写入“%1”：%2；请修正原文件中的地面线，或用 --ground 给出地面线").arg(out, lost)}};
        if (!job->notKept.isEmpty())
            throw DataError{QStringList{QStringLiteral("未写入“%1”：写出的项目文件将缺少“%2”中的以下内容：").arg(out, in)}
                            + job->notKept};
        Job project = jobOf(*job);
        if (plan)
            project.plan = plan->layout();
        // The terrain's file as the project file keeps it: from the project file's folder.
        if (!terrainPath.isEmpty())
            project.settings.terrain.file = QDir(QFileInfo(out).absolutePath())
                                                .relativeFilePath(QFileInfo(terrainPath).absoluteFilePath())
                                                .toStdString();
        written = saveJob(out, project, &error);
    } else {
        written = saveAlignmentFile(out, job->alignment.points(), &error);
    }
    if (!written) {
        problem(QStringLiteral("无法写入“%1”：%2").arg(out, error));
        return kToolFileOrAlignmentError;
    }
    return kToolOk;
}

int Tool::sheet()
{
    QList<QCommandLineOption> options = sheetOptions();
    options << valueOption("ground") << valueOption("controls") << valueOption("equations") << valueOption("step")
            << valueOption("terrain") << valueOption("plan") << valueOption("start") << outputOption();
    parse(arguments_, options, 1);
    terrainPathOf(parser_);
    if (!parser_.isSet(QStringLiteral("output")))
        throw UsageError{QStringLiteral("sheet 需要 -o 输出文件（.pdf 或 .dxf）")};
    if (parser_.isSet(QStringLiteral("start")) && !parser_.isSet(QStringLiteral("plan")))
        throw UsageError{QStringLiteral("--start 是平面线形的起点桩号，须与 --plan 一起给出")};
    const bool withPlan = parser_.isSet(QStringLiteral("plan"));
    if (withPlan && !alignmentFormatOf(parser_.value(QStringLiteral("plan"))))
        throw UsageError{QStringLiteral("“%1”不是平面文件：应为 .csv、.txt 或 .xml").arg(parser_.value(QStringLiteral("plan")))};
    const QString out = parser_.value(QStringLiteral("output"));
    if (!isSheetFile(out))
        throw UsageError{QStringLiteral("图纸只能写成 .pdf 或 .dxf 文件，不能写成“%1”").arg(out)};
    // The options first, on the defaults, for their usage problems; on the
    // project's own settings once it is read.
    SheetSettings settings;
    if (const QString usage = applySheetOptions(parser_, &settings); !usage.isEmpty())
        throw UsageError{usage};
    const std::optional<double> step = stepOption();

    const std::optional<JobInputs> job = loadInputs(positionals_[0]);
    if (!job)
        return kToolFileOrAlignmentError;
    // The route in plan fills the 直线及平曲线 band.
    const std::optional<std::optional<HorizontalAlignment>> given = planFor(*job);
    if (!given)
        return kToolFileOrAlignmentError;
    const std::optional<HorizontalAlignment>& plan = *given;
    settings = job->settings.sheet;
    applySheetOptions(parser_, &settings);
    StationTableOptions bands;
    bands.interval = step.value_or(job->settings.stationInterval);
    requireTable(job->alignment, bands, job->stationing, QStringLiteral("请加大 --step"));

    const SheetSet sheets(SheetSource{&job->alignment, &job->ground, &job->features, bands.interval, &job->stationing,
                                      plan ? &*plan : nullptr},
                          settings);
    if (!sheets.refusal().empty()) {
        problem(QString::fromStdString(sheets.refusal()));
        return kToolFileOrAlignmentError;
    }
    // Sheets whose lines leave the drawing are still written, with a word why.
    if (const std::string fit = sheets.fitMessage(); !fit.empty())
        problem(QStringLiteral("注意：") + QString::fromStdString(fit));
    QString error;
    if (!writeSheetFile(sheets, out, &error)) {
        problem(QStringLiteral("无法写入“%1”：%2").arg(out, error));
        return kToolFileOrAlignmentError;
    }
    return kToolOk;
}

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

int Tool::speedOption() const
{
    const QString text = parser_.value(QStringLiteral("speed"));
    bool ok = false;
    const int speed = text.trimmed().toInt(&ok);
    if (!ok || !limitsForSpeed(speed))
        throw UsageError{QStringLiteral("设计速度“%1”不在规范之列：应为 120、100、80、60、40、30 或 20").arg(text)};
    return speed;
}

int Tool::optimize()
{
    parse(arguments_,
          {valueOption("ground"), valueOption("controls"), valueOption("speed"), valueOption("width"),
           valueOption("fill-slope"), valueOption("cut-slope"), valueOption("costs"), valueOption("from"),
           valueOption("to"), valueOption("start-elevation"), valueOption("end-elevation"), valueOption("step"),
           QCommandLineOption(QStringLiteral("limit-values")), outputOption()},
          0);
    if (!parser_.isSet(QStringLiteral("ground")))
        throw UsageError{QStringLiteral("optimize 需要 --ground 地面线文件")};
    if (!parser_.isSet(QStringLiteral("speed")))
        throw UsageError{QStringLiteral("optimize 需要 --speed 设计速度（km/h）")};
    if (!parser_.isSet(QStringLiteral("output")))
        throw UsageError{QStringLiteral("optimize 需要 -o 输出文件（.xml 项目文件或 .csv 变坡点文件）")};
    const QString out = parser_.value(QStringLiteral("output"));
    const std::optional<AlignmentFormat> format = alignmentFormatOf(out);
    if (!format)
        throw UsageError{QStringLiteral("方案只能写成 .xml 项目文件或 .csv、.txt 变坡点文件，不能写成“%1”").arg(out)};
    GradeLineRequest request;
    request.speedKmh = speedOption();
    request.shape.roadbedWidth = numberOption(QStringLiteral("width"), roadbedWidthRule).value_or(request.shape.roadbedWidth);
    request.shape.fillSlope = numberOption(QStringLiteral("fill-slope"), sideSlopeRule).value_or(request.shape.fillSlope);
    request.shape.cutSlope = numberOption(QStringLiteral("cut-slope"), sideSlopeRule).value_or(request.shape.cutSlope);
    request.stationInterval = stepOption().value_or(request.stationInterval);
    request.generalValues = !parser_.isSet(QStringLiteral("limit-values"));
    if (parser_.isSet(QStringLiteral("from")))
        request.from = stationOption(QStringLiteral("from"));
    if (parser_.isSet(QStringLiteral("to")))
        request.to = stationOption(QStringLiteral("to"));
    if (request.from && request.to && *request.from >= *request.to)
        throw UsageError{QStringLiteral("--from 的桩号应小于 --to 的桩号")};
    for (const char* name : {"start-elevation", "end-elevation"}) {
        if (!parser_.isSet(QLatin1StringView(name)))
            continue;
        const QString text = parser_.value(QLatin1StringView(name));
        const std::optional<double> value = parseNumber(text.toStdString());
        if (!value || std::fabs(*value) > kMaxElevationMetres)
            throw UsageError{QStringLiteral("--%1 的值“%2”不是高程（米）").arg(QLatin1StringView(name), text)};
        (name[0] == 's' ? request.startElevation : request.endElevation) = value;
    }
    // The ground line, the controls and the costs; a plan (--plan) and a
    // terrain (--terrain) will give the centreline's ground and the cross
    // sections' areas (GradeLineRequest::areas) here.
    QStringList found;
    const QString groundPath = parser_.value(QStringLiteral("ground"));
    if (!alignmentFormatOf(groundPath))
        throw UsageError{QStringLiteral("“%1”不是地面线文件：应为 .csv、.txt 或 .xml").arg(groundPath)};
    std::optional<GroundLine> ground = loadGroundInput(groundPath, &found);
    std::optional<RouteFeatures> features = RouteFeatures{};
    if (parser_.isSet(QStringLiteral("controls")))
        features = loadRouteFeatureInput(parser_.value(QStringLiteral("controls")), &found);
    if (parser_.isSet(QStringLiteral("costs"))) {
        const QString path = parser_.value(QStringLiteral("costs"));
        QString error;
        const std::optional<QByteArray> bytes = readRegularFile(path, 1024 * 1024, &error);
        if (!bytes) {
            found << QStringLiteral("无法读取“%1”：%2").arg(path, error);
        } else {
            EarthworkCostsResult costs = readEarthworkCosts(*bytes);
            if (!costs.errors.isEmpty()) {
                found << QStringLiteral("单价文件“%1”有误：").arg(path);
                for (const QString& e : costs.errors)
                    found << QStringLiteral("  ") + e;
            }
            request.costs = costs.costs;
            if (!costs.errors.isEmpty())
                ground.reset();
        }
    }
    problems(found);
    if (!ground || !features || !found.isEmpty())
        return kToolFileOrAlignmentError;
    request.ground = std::move(*ground);
    request.features = std::move(*features);

    const GradeLineResult result = optimiseGradeLine(request);
    switch (result.status) {
    case GradeLineResult::Status::Proposal:
        break;
    case GradeLineResult::Status::Infeasible:
        problem(QStringLiteral("没有满足全部规定和控制的纵断面：%1").arg(QString::fromStdString(result.reason)));
        return kToolLimitBroken;
    case GradeLineResult::Status::InvalidInput:
        throw UsageError{QString::fromStdString(result.reason)};
    case GradeLineResult::Status::Cancelled:
    case GradeLineResult::Status::Failed:
        problem(QStringLiteral("自动拉坡未能完成：%1").arg(QString::fromStdString(result.reason)));
        return kToolFileOrAlignmentError;
    }
    const GradeLineProposal& proposal = *result.proposal;
    QString error;
    bool written = false;
    if (*format == AlignmentFormat::LandXml) {
        JobSettings settings;
        settings.designSpeed = request.speedKmh;
        settings.stationInterval = request.stationInterval;
        settings.earthwork = request.shape;
        written = saveJob(out, Job{proposal.points, request.ground, request.features, settings}, &error);
    } else {
        written = saveAlignmentFile(out, proposal.points, &error);
    }
    if (!written) {
        problem(QStringLiteral("无法写入“%1”：%2").arg(out, error));
        return kToolFileOrAlignmentError;
    }
    return writeOutput((proposalSummary(proposal, request.speedKmh) + QStringLiteral("已写入 %1\n").arg(out)).toUtf8())
        ? kToolOk
        : kToolFileOrAlignmentError;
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

int Tool::run(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return writeOutput(profileToolHelp().toUtf8()) ? kToolOk : kToolFileOrAlignmentError;
    if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v")))
        return writeOutput(QByteArrayLiteral("talvenor-profile 1.0\n")) ? kToolOk : kToolFileOrAlignmentError;
    try {
        if (arguments.isEmpty())
            throw UsageError{QStringLiteral("缺少命令")};
        const QString command = arguments.first();
        arguments_ = arguments;
        if (command == QLatin1StringView("table"))
            return table();
        if (command == QLatin1StringView("curves"))
            return curves();
        if (command == QLatin1StringView("check"))
            return check();
        if (command == QLatin1StringView("earthwork"))
            return earthwork();
        if (command == QLatin1StringView("convert"))
            return convert();
        if (command == QLatin1StringView("sheet"))
            return sheet();
        if (command == QLatin1StringView("plan"))
            return plan();
        if (command == QLatin1StringView("coords"))
            return coords();
        if (command == QLatin1StringView("optimize"))
            return optimize();
        if (command == QLatin1StringView("ground"))
            return ground();
        throw UsageError{QStringLiteral("不认识的命令“%1”").arg(command)};
    } catch (const UsageError& usage) {
        problem(usage.message);
        problem(QStringLiteral("用法见 talvenor-profile --help"));
        return kToolUsageError;
    } catch (const DataError& data) {
        problems(data.lines);
        return kToolFileOrAlignmentError;
    }
}

}  // namespace

int runProfileTool(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    return Tool(out, err).run(arguments);
}

}  // namespace talvenor
