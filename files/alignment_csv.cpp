#include "files/alignment_csv.h"

#include "calc/station_text.h"
#include "files/csv_lines.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

QString quoted(std::string_view field)
{
    return QStringLiteral("“%1”").arg(QString::fromUtf8(field.data(), qsizetype(field.size())));
}

// The header row is the first non-blank line when it has no digit at all.
bool skipsAsHeader(const CsvLineReader& lines, bool first)
{
    return first && !lines.quoteLeftOpen() && lines.hasNoDigit();
}

// Fields past `used` may be present only when empty (trailing separators
// from a spreadsheet).
bool checkNoExtraFields(const CsvLineReader& lines, size_t used, CsvErrors& errors)
{
    const auto& fields = lines.fields();
    for (size_t k = used; k < fields.size(); ++k)
        if (!fields[k].empty()) {
            errors.add(lines.lineNumber(),
                       QStringLiteral("第 %1 列%2是多余的，每行只应有%3")
                           .arg(k + 1)
                           .arg(quoted(fields[k]))
                           .arg(used == 3 ? QStringLiteral("桩号、高程、半径")
                                          : QStringLiteral("桩号、地面高程")));
            return false;
        }
    return true;
}

// Chainage and elevation of a line, or nothing with its error recorded.
bool readPair(const CsvLineReader& lines, double* chainage, double* elevation, CsvErrors& errors)
{
    const int line = lines.lineNumber();
    if (lines.quoteLeftOpen()) {
        errors.add(line, QStringLiteral("引号没有闭合"));
        return false;
    }
    const auto& fields = lines.fields();
    bool ok = true;
    if (fields[0].empty()) {
        errors.add(line, QStringLiteral("缺少桩号"));
        ok = false;
    } else if (std::optional<double> s = parseCsvChainage(fields[0])) {
        *chainage = *s;
    } else {
        errors.add(line, QStringLiteral("桩号%1不是里程（米数或 K 桩号）").arg(quoted(fields[0])));
        ok = false;
    }
    if (fields.size() < 2 || fields[1].empty()) {
        errors.add(line, QStringLiteral("缺少高程"));
        ok = false;
    } else if (std::optional<double> z = parseCsvNumber(fields[1])) {
        *elevation = *z;
    } else {
        errors.add(line, QStringLiteral("高程%1不是数字").arg(quoted(fields[1])));
        ok = false;
    }
    return ok;
}

}  // namespace

AlignmentCsvResult readAlignmentCsv(QByteArrayView bytes)
{
    AlignmentCsvResult result;
    const std::optional<QByteArray> text = csvTextAsUtf8(bytes, kMaxCsvBytes, &result.errors);
    if (!text)
        return result;

    CsvErrors errors;
    CsvLineReader lines(*text);
    bool first = true;
    while (lines.next()) {
        if (skipsAsHeader(lines, std::exchange(first, false)))
            continue;
        AlignmentPoint point;
        bool ok = readPair(lines, &point.chainage, &point.elevation, errors);
        const auto& fields = lines.fields();
        if (ok && fields.size() >= 3 && !fields[2].empty()) {
            if (std::optional<double> r = parseCsvNumber(fields[2])) {
                point.radius = *r;
            } else {
                errors.add(lines.lineNumber(), QStringLiteral("半径%1不是数字").arg(quoted(fields[2])));
                ok = false;
            }
        }
        if (ok && !checkNoExtraFields(lines, 3, errors))
            ok = false;
        if (ok && errors.empty())
            result.points.push_back(point);
    }
    if (errors.empty() && result.points.empty())
        errors.addWhole(QStringLiteral("文件中没有变坡点数据"));
    result.errors = errors.take();
    if (!result.errors.isEmpty())
        result.points.clear();
    return result;
}

QByteArray writeAlignmentCsv(const std::vector<AlignmentPoint>& points)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(32 + points.size() * 32));
    bytes += "\xEF\xBB\xBF";
    bytes += "桩号,高程,半径\r\n";
    for (const AlignmentPoint& p : points) {
        bytes += plainDecimal(p.chainage);
        bytes += ',';
        bytes += plainDecimal(p.elevation);
        bytes += ',';
        bytes += plainDecimal(p.radius);
        bytes += "\r\n";
    }
    return bytes;
}

GroundCsvResult readGroundCsv(QByteArrayView bytes)
{
    GroundCsvResult result;
    const std::optional<QByteArray> text = csvTextAsUtf8(bytes, kMaxCsvBytes, &result.errors);
    if (!text)
        return result;

    CsvErrors errors;
    std::vector<GroundPoint> points;
    CsvLineReader lines(*text);
    bool first = true;
    std::optional<double> previous;
    while (lines.next()) {
        if (skipsAsHeader(lines, std::exchange(first, false)))
            continue;
        GroundPoint point;
        if (!readPair(lines, &point.chainage, &point.elevation, errors) ||
            !checkNoExtraFields(lines, 2, errors))
            continue;
        if (previous && !(point.chainage > *previous)) {
            errors.add(lines.lineNumber(),
                       QStringLiteral("桩号 %1 不大于上一点的 %2，地面线的桩号须逐点增大")
                           .arg(QString::fromStdString(formatStation(point.chainage)),
                                QString::fromStdString(formatStation(*previous))));
        }
        previous = point.chainage;
        if (errors.empty())
            points.push_back(point);
    }
    if (errors.empty() && points.empty())
        errors.addWhole(QStringLiteral("文件中没有地面线数据"));
    result.errors = errors.take();
    if (result.errors.isEmpty())
        result.ground = GroundLine(std::move(points));
    return result;
}

}  // namespace talvenor
