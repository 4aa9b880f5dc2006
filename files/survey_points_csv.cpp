#include "files/survey_points_csv.h"

#include <unordered_map>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "calc/terrain/terrain_limits.h"
#include "files/csv_lines.h"

namespace talvenor {
namespace {

QString text(std::string_view field) { return QString::fromUtf8(field.data(), qsizetype(field.size())); }
QString quoted(std::string_view field) { return QStringLiteral("“%1”").arg(text(field)); }

std::optional<double> numberField(const CsvLineReader& lines, std::size_t k, const QString& name, CsvErrors& errors)
{
    const auto& fields = lines.fields();
    if (k >= fields.size() || fields[k].empty()) {
        errors.add(lines.lineNumber(), QStringLiteral("缺少%1").arg(name));
        return std::nullopt;
    }
    if (const std::optional<double> value = parseNumber(fields[k]))
        return value;
    errors.add(lines.lineNumber(), QStringLiteral("%1%2不是数字").arg(name, quoted(fields[k])));
    return std::nullopt;
}

}  // namespace

SurveyPointsCsvResult readSurveyPointsCsv(QByteArrayView bytes, const TerrainReadBounds& bounds)
{
    SurveyPointsCsvResult result;
    // Codes may hold full-width commas as punctuation.
    const std::optional<QByteArray> utf8 =
        csvTextAsUtf8(bytes, kMaxSurveyCsvBytes, &result.errors, FullWidthSeparators::InLinesWithoutAscii);
    if (!utf8)
        return result;
    CsvErrors errors;
    CsvLineReader lines(*utf8);
    std::unordered_map<std::string_view, int> lineOfName;
    bool first = true;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        const int line = lines.lineNumber();
        if (std::exchange(first, false) && !lines.quoteLeftOpen() && lines.hasNoDigit())
            continue;
        if (result.points.size() == bounds.surveyPoints) {
            result.points.clear();
            result.errors = QStringList{
                QStringLiteral("第 %1 行：%2，未读取").arg(line).arg(QString::fromStdString(tooManySurveyPointsText()))};
            return result;
        }
        if (lines.quoteLeftOpen()) {
            errors.add(line, QStringLiteral("引号没有闭合"));
            continue;
        }
        const auto& fields = lines.fields();
        if (fields[0].empty()) {
            errors.add(line, QStringLiteral("缺少点号"));
            continue;
        }
        const std::optional<double> x = numberField(lines, 1, QStringLiteral("X 坐标"), errors);
        const std::optional<double> y = numberField(lines, 2, QStringLiteral("Y 坐标"), errors);
        const std::optional<double> h = numberField(lines, 3, QStringLiteral("高程"), errors);
        if (!x || !y || !h)
            continue;
        bool extra = false;
        for (std::size_t k = 5; k < fields.size() && !extra; ++k)
            if (!fields[k].empty()) {
                errors.add(line, QStringLiteral("第 %1 列%2是多余的，每行只应有点号、X、Y、H 和编码").arg(k + 1).arg(quoted(fields[k])));
                extra = true;
            }
        if (extra)
            continue;
        if (!planCoordinateInRange(*x) || !planCoordinateInRange(*y)) {
            errors.add(line, QString::fromStdString(planCoordinateOutOfRangeText()));
            continue;
        }
        if (!elevationInRange(*h)) {
            errors.add(line, QString::fromStdString(elevationOutOfRangeText()));
            continue;
        }
        const auto [seen, isNew] = lineOfName.try_emplace(fields[0], line);
        if (!isNew) {
            errors.add(line, QStringLiteral("点号%1在第 %2 行已有，点号不能重复").arg(quoted(fields[0])).arg(seen->second));
            continue;
        }
        if (errors.empty())
            result.points.push_back(
                {std::string(fields[0]), *x, *y, *h, fields.size() > 4 ? std::string(fields[4]) : std::string(), line});
    }
    if (errors.empty() && result.points.empty())
        errors.addWhole(QStringLiteral("文件中没有测点数据"));
    if (!errors.empty()) {
        result.points.clear();
        result.errors = errors.take();
    }
    return result;
}

BreakLinesCsvResult readBreakLinesCsv(QByteArrayView bytes, const std::vector<SurveyPoint>& points,
                                      const TerrainReadBounds& bounds)
{
    BreakLinesCsvResult result;
    const std::optional<QByteArray> utf8 = csvTextAsUtf8(bytes, kMaxSurveyCsvBytes, &result.errors);
    if (!utf8)
        return result;
    std::unordered_map<std::string_view, std::uint32_t> indexOf;
    indexOf.reserve(points.size());
    for (std::uint32_t k = 0; k < points.size(); ++k)
        indexOf.emplace(points[k].name, k);
    CsvErrors errors;
    CsvLineReader lines(*utf8);
    bool first = true;
    std::size_t total = 0;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        const int line = lines.lineNumber();
        if (lines.quoteLeftOpen()) {
            errors.add(line, QStringLiteral("引号没有闭合"));
            continue;
        }
        const auto& fields = lines.fields();
        if (std::exchange(first, false) && fields[0].starts_with("特征线"))
            continue;
        BreakLine breakLine{{}, "第 " + std::to_string(line) + " 行"};
        bool ok = true;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].empty()) {
                // Empty trailing cells, as a spreadsheet saves a short row.
                if (std::all_of(fields.begin() + std::ptrdiff_t(k), fields.end(),
                                [](std::string_view f) { return f.empty(); }))
                    break;
                errors.add(line, QStringLiteral("第 %1 列是空的，特征线的点号须连续填写").arg(k + 1));
                ok = false;
                break;
            }
            const auto found = indexOf.find(fields[k]);
            if (found == indexOf.end()) {
                errors.add(line, QStringLiteral("点号%1不在测点文件中").arg(quoted(fields[k])));
                ok = false;
                continue;
            }
            breakLine.points.push_back(found->second);
        }
        if (!ok)
            continue;
        if (breakLine.points.size() < 2) {
            errors.add(line, QStringLiteral("特征线至少需要两个点号"));
            continue;
        }
        total += breakLine.points.size();
        if (total > bounds.breakLinePoints) {
            result.errors = QStringList{
                QStringLiteral("第 %1 行：%2，未读取").arg(line).arg(QString::fromStdString(tooManyBreakLinePointsText()))};
            return result;
        }
        if (errors.empty())
            result.lines.push_back(std::move(breakLine));
    }
    if (!errors.empty()) {
        result.lines.clear();
        result.errors = errors.take();
    }
    return result;
}

std::vector<BreakLine> breakLinesByCode(const std::vector<SurveyPoint>& points, const std::vector<std::string>& codes)
{
    std::vector<BreakLine> lines;
    for (const std::string& code : codes) {
        if (code.empty())
            continue;
        BreakLine line{{}, "编码“" + code + "”"};
        for (std::uint32_t k = 0; k < points.size(); ++k)
            if (points[k].code == code)
                line.points.push_back(k);
        if (line.points.size() >= 2)
            lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace talvenor
