#include "files/plan_csv.h"

#include <utility>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "files/alignment_csv.h"
#include "files/csv_lines.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

QString quoted(std::string_view field)
{
    return QStringLiteral("“%1”").arg(QString::fromUtf8(field.data(), qsizetype(field.size())));
}

bool hasDigit(std::string_view field)
{
    for (std::size_t k = 0; k < field.size(); ++k) {
        const char c = field[k];
        if (c >= '0' && c <= '9')
            return true;
        // Full-width digits U+FF10..U+FF19 are EF BC 90..99 in UTF-8.
        if (c == '\xEF' && k + 2 < field.size() && field[k + 1] == '\xBC'
            && static_cast<unsigned char>(field[k + 2]) >= 0x90 && static_cast<unsigned char>(field[k + 2]) <= 0x99)
            return true;
    }
    return false;
}

// The header row: the first line, where the X and Y cells hold no digit
// (the names of the columns, such as Ls1, may).
bool isHeader(const CsvLineReader& lines)
{
    const auto& fields = lines.fields();
    return !lines.quoteLeftOpen() && fields.size() >= 3 && !hasDigit(fields[1]) && !hasDigit(fields[2]);
}

struct Column {
    std::size_t index;
    const char* name;
    bool required;
    bool (*inRange)(double);
    std::string (*outOfRange)();
};
constexpr Column kColumns[] = {
    {1, "X 坐标", true, coordinateInRange, coordinateOutOfRangeText},
    {2, "Y 坐标", true, coordinateInRange, coordinateOutOfRangeText},
    {3, "半径 R", false, radiusInRange, planRadiusOutOfRangeText},
    {4, "缓和曲线长度 Ls1", false, chainageInRange, spiralLengthOutOfRangeText},
    {5, "缓和曲线长度 Ls2", false, chainageInRange, spiralLengthOutOfRangeText},
};

// The point of a line, or nothing with its errors recorded.
std::optional<IntersectionPoint> readPoint(const CsvLineReader& lines, CsvErrors& errors)
{
    const int line = lines.lineNumber();
    if (lines.quoteLeftOpen()) {
        errors.add(line, QStringLiteral("引号没有闭合"));
        return std::nullopt;
    }
    const auto& fields = lines.fields();
    IntersectionPoint point;
    point.name = std::string(fields[0]);
    double values[5] = {0, 0, 0, 0, 0};
    bool ok = true;
    bool ls2Given = false;
    for (const Column& c : kColumns) {
        const bool present = c.index < fields.size() && !fields[c.index].empty();
        if (!present) {
            if (c.required) {
                errors.add(line, QStringLiteral("缺少%1").arg(QString::fromUtf8(c.name)));
                ok = false;
            }
            continue;
        }
        const std::optional<double> value = parseNumber(fields[c.index]);
        if (!value) {
            errors.add(line, QStringLiteral("%1%2不是数字").arg(QString::fromUtf8(c.name), quoted(fields[c.index])));
            ok = false;
        } else if (!c.inRange(*value)) {
            errors.add(line, QStringLiteral("%1%2：%3")
                                 .arg(QString::fromUtf8(c.name), quoted(fields[c.index]),
                                      QString::fromStdString(c.outOfRange())));
            ok = false;
        } else {
            values[c.index - 1] = *value;
            ls2Given = ls2Given || c.index == 5;
        }
    }
    for (std::size_t k = 6; k < fields.size(); ++k) {
        if (fields[k].empty())
            continue;
        errors.add(line, QStringLiteral("第 %1 列%2是多余的，每行只应有交点、X、Y、R、Ls1、Ls2"
                                        "（带千分位逗号的数须加引号）")
                             .arg(k + 1)
                             .arg(quoted(fields[k])));
        ok = false;
        break;
    }
    if (!ok)
        return std::nullopt;
    point.x = values[0];
    point.y = values[1];
    point.radius = values[2];
    point.spiralIn = values[3];
    point.spiralOut = ls2Given ? values[4] : values[3];
    return point;
}

}  // namespace

PlanCsvResult readPlanCsv(QByteArrayView bytes, const ReadBounds& bounds)
{
    PlanCsvResult result;
    // Names may hold full-width commas as punctuation.
    const std::optional<QByteArray> text =
        csvTextAsUtf8(bytes, kMaxCsvBytes, &result.errors, FullWidthSeparators::InLinesWithoutAscii);
    if (!text)
        return result;
    CsvErrors errors;
    CsvLineReader lines(*text);
    bool first = true;
    std::vector<IntersectionPoint> points;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        if (std::exchange(first, false) && isHeader(lines))
            continue;
        if (points.size() == bounds.planPoints) {
            result.errors << QStringLiteral("第 %1 行：%2，未读取")
                                 .arg(lines.lineNumber())
                                 .arg(QString::fromStdString(tooManyPlanPointsText()));
            return result;
        }
        if (std::optional<IntersectionPoint> point = readPoint(lines, errors); point && errors.empty())
            points.push_back(std::move(*point));
    }
    if (errors.empty() && points.empty())
        errors.addWhole(QStringLiteral("文件中没有交点数据"));
    result.errors = errors.take();
    if (result.errors.isEmpty())
        result.plan.points = std::move(points);
    return result;
}

QByteArray writePlanCsv(const PlanLayout& plan)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(32 + plan.points.size() * 64));
    bytes += "\xEF\xBB\xBF";
    bytes += "交点,X,Y,R,Ls1,Ls2\r\n";
    for (const IntersectionPoint& p : plan.points) {
        appendCsvField(bytes, p.name);
        for (double value : {p.x, p.y}) {
            bytes += ',';
            bytes += plainDecimal(value);
        }
        const bool curve = p.radius != 0 || p.spiralIn != 0 || p.spiralOut != 0;
        for (double value : {p.radius, p.spiralIn, p.spiralOut}) {
            bytes += ',';
            if (curve)
                bytes += plainDecimal(value);
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
