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
    } else if (std::optional<double> s = parseStation(fields[0])) {
        *chainage = *s;
    } else {
        errors.add(line, QStringLiteral("桩号%1不是里程（米数或 K 桩号）").arg(quoted(fields[0])));
        ok = false;
    }
    if (fields.size() < 2 || fields[1].empty()) {
        errors.add(line, QStringLiteral("缺少高程"));
        ok = false;
    } else if (std::optional<double> z = parseNumber(fields[1])) {
        *elevation = *z;
    } else {
        errors.add(line, QStringLiteral("高程%1不是数字").arg(quoted(fields[1])));
        ok = false;
    }
    return ok;
}

// Reads the data lines of a CSV file, the header row skipped, each through
// `readLine`, which gives its point or records why there is none. Gives
// every error of the file, `noData` when it holds no point at all; `points`
// is left empty unless there is no error.
template <typename Point, typename ReadLine>
QStringList readPoints(QByteArrayView bytes, const QString& noData, std::vector<Point>& points, ReadLine readLine)
{
    QStringList decodingErrors;
    const std::optional<QByteArray> text = csvTextAsUtf8(bytes, kMaxCsvBytes, &decodingErrors);
    if (!text)
        return decodingErrors;

    CsvErrors errors;
    CsvLineReader lines(*text);
    bool first = true;
    while (lines.next()) {
        if (skipsAsHeader(lines, std::exchange(first, false)))
            continue;
        const std::optional<Point> point = readLine(lines, errors);
        if (point && errors.empty())
            points.push_back(*point);
    }
    if (errors.empty() && points.empty())
        errors.addWhole(noData);
    QStringList all = errors.take();
    if (!all.isEmpty())
        points.clear();
    return all;
}

}  // namespace

AlignmentCsvResult readAlignmentCsv(QByteArrayView bytes)
{
    AlignmentCsvResult result;
    result.errors = readPoints(bytes, QStringLiteral("文件中没有变坡点数据"), result.points,
                               [](const CsvLineReader& lines, CsvErrors& errors) -> std::optional<AlignmentPoint> {
        AlignmentPoint point;
        if (!readPair(lines, &point.chainage, &point.elevation, errors))
            return std::nullopt;
        const auto& fields = lines.fields();
        if (fields.size() >= 3 && !fields[2].empty()) {
            if (std::optional<double> r = parseNumber(fields[2])) {
                point.radius = *r;
            } else {
                errors.add(lines.lineNumber(), QStringLiteral("半径%1不是数字").arg(quoted(fields[2])));
                return std::nullopt;
            }
        }
        if (!checkNoExtraFields(lines, 3, errors))
            return std::nullopt;
        return point;
    });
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
    std::vector<GroundPoint> points;
    std::optional<double> previous;
    result.errors = readPoints(bytes, QStringLiteral("文件中没有地面线数据"), points,
                               [&previous](const CsvLineReader& lines, CsvErrors& errors) -> std::optional<GroundPoint> {
        GroundPoint point;
        if (!readPair(lines, &point.chainage, &point.elevation, errors) || !checkNoExtraFields(lines, 2, errors))
            return std::nullopt;
        if (previous && !(point.chainage > *previous)) {
            errors.add(lines.lineNumber(),
                       QStringLiteral("桩号 %1 不大于上一点的 %2，地面线的桩号须逐点增大")
                           .arg(QString::fromStdString(formatStation(point.chainage)),
                                QString::fromStdString(formatStation(*previous))));
        }
        previous = point.chainage;
        return point;
    });
    if (result.errors.isEmpty())
        result.ground = GroundLine(std::move(points));
    return result;
}

}  // namespace talvenor
