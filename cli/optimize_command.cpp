// The automatic grade line: optimize.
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

}  // namespace talvenor
