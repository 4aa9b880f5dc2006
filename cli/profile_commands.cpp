// The profile's commands: table, curves, check, earthwork, convert, sheet.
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

}  // namespace talvenor
