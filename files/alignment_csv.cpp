#include "files/alignment_csv.h"

#include <algorithm>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "files/csv_lines.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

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
bool checkNoExtraFields(const CsvLineReader& lines, size_t used, const QString& expected, CsvErrors& errors)
{
    const auto& fields = lines.fields();
    for (size_t k = used; k < fields.size(); ++k)
        if (!fields[k].empty()) {
            errors.add(lines.lineNumber(),
                       QStringLiteral("第 %1 列%2是多余的，每行只应有%3").arg(k + 1).arg(quoted(fields[k]), expected));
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

bool isDigits(std::string_view field, size_t minimum, size_t maximum)
{
    return field.size() >= minimum && field.size() <= maximum
           && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the data lines of a CSV file, the header row and empty rows
// skipped, each through `readLine`, which gives its point or records why
// there is none. Stops at the first point past `maxPoints` with
// `tooMany`. Gives every error of the file (up to the listed bound),
// `noData` when it holds no point at all; `points` is left empty unless
// there is no error.
template <typename Point, typename ReadLine>
QStringList readPoints(QByteArrayView bytes, FullWidthSeparators separators, const QString& noData, size_t maxPoints,
                       const std::string& tooMany, std::vector<Point>& points, ReadLine readLine)
{
    QStringList decodingErrors;
    const std::optional<QByteArray> text = csvTextAsUtf8(bytes, kMaxCsvBytes, &decodingErrors, separators);
    if (!text)
        return decodingErrors;

    CsvErrors errors;
    CsvLineReader lines(*text);
    bool first = true;
    size_t rows = 0;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        if (skipsAsHeader(lines, std::exchange(first, false)))
            continue;
        if (++rows > maxPoints) {
            points.clear();
            return QStringList{QStringLiteral("第 %1 行：%2，未读取").arg(lines.lineNumber()).arg(QString::fromStdString(tooMany))};
        }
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

AlignmentCsvResult readAlignmentCsv(QByteArrayView bytes, const ReadBounds& bounds)
{
    AlignmentCsvResult result;
    // Remarks may hold full-width commas as punctuation.
    result.errors = readPoints(bytes, FullWidthSeparators::InLinesWithoutAscii, QStringLiteral("文件中没有变坡点数据"),
                               bounds.alignmentPoints,
                               tooManyAlignmentPointsText(), result.points,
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
        // "K0+500,100,8,000": a radius with a thousands separator and no
        // quotes, split at its comma; taken as radius 8 with the remark
        // "000" it would silently change the design. (A remark of three
        // digits is written in quotes.)
        if (fields.size() >= 4 && !lines.quoted(2) && !lines.quoted(3) && isDigits(fields[2], 1, 3)
            && fields[2].front() != '0' && isDigits(fields[3], 3, 3)) {
            errors.add(lines.lineNumber(),
                       QStringLiteral("半径“%1,%2”的千分位逗号把它分成了两列：带逗号的数须加引号（\"%1,%2\"）")
                           .arg(QString::fromUtf8(fields[2].data(), qsizetype(fields[2].size())),
                                QString::fromUtf8(fields[3].data(), qsizetype(fields[3].size()))));
            return std::nullopt;
        }
        // A remark's blanks and tabs at either end are dropped whatever the
        // line's separator, so that a remark reads back as it was written.
        if (fields.size() >= 4) {
            std::string_view remark = fields[3];
            while (!remark.empty() && (remark.front() == ' ' || remark.front() == '\t'))
                remark.remove_prefix(1);
            while (!remark.empty() && (remark.back() == ' ' || remark.back() == '\t'))
                remark.remove_suffix(1);
            point.remark = std::string(remark);
        }
        if (!checkNoExtraFields(lines, 4, QStringLiteral("桩号、高程、半径、备注"), errors))
            return std::nullopt;
        return point;
    });
    return result;
}

QByteArray writeAlignmentCsv(const std::vector<AlignmentPoint>& points)
{
    const bool remarks = std::any_of(points.begin(), points.end(), [](const AlignmentPoint& p) { return !p.remark.empty(); });
    QByteArray bytes;
    bytes.reserve(qsizetype(32 + points.size() * 32));
    bytes += "\xEF\xBB\xBF";
    bytes += remarks ? "桩号,高程,半径,备注\r\n" : "桩号,高程,半径\r\n";
    for (const AlignmentPoint& p : points) {
        bytes += plainDecimal(p.chainage);
        bytes += ',';
        bytes += plainDecimal(p.elevation);
        bytes += ',';
        bytes += plainDecimal(p.radius);
        if (remarks) {
            bytes += ',';
            // Digits alone in quotes, never to be taken for part of the radius;
            // a remark of several lines in quotes, as spreadsheets write it.
            appendCsvField(bytes, p.remark, isDigits(p.remark, 1, p.remark.size()));
        }
        bytes += "\r\n";
    }
    return bytes;
}

GroundCsvResult readGroundCsv(QByteArrayView bytes, const ReadBounds& bounds)
{
    GroundCsvResult result;
    // A line of the file: a point, or a station with its elevation left
    // empty, which breaks the ground line there.
    struct Entry {
        GroundPoint point;
        bool gap = false;
    };
    std::vector<Entry> entries;
    struct Previous {
        Entry entry;
        int line = 0;
    };
    std::optional<Previous> previous;
    result.errors = readPoints(bytes, FullWidthSeparators::Everywhere, QStringLiteral("文件中没有地面线数据"),
                               bounds.groundPoints, tooManyGroundPointsText(),
                               entries,
                               [&previous](const CsvLineReader& lines, CsvErrors& errors) -> std::optional<Entry> {
        Entry entry;
        const auto& fields = lines.fields();
        entry.gap = !lines.quoteLeftOpen() && !fields[0].empty() && (fields.size() < 2 || fields[1].empty());
        if (entry.gap) {
            const std::optional<double> s = parseStation(fields[0]);
            if (!s) {
                errors.add(lines.lineNumber(), QStringLiteral("桩号%1不是里程（米数或 K 桩号）").arg(quoted(fields[0])));
                return std::nullopt;
            }
            entry.point.chainage = *s;
            if (!checkNoExtraFields(lines, 2, QStringLiteral("桩号、地面高程"), errors))
                return std::nullopt;
        } else if (!readPair(lines, &entry.point.chainage, &entry.point.elevation, errors)
                   || !checkNoExtraFields(lines, 2, QStringLiteral("桩号、地面高程"), errors)) {
            return std::nullopt;
        }
        const GroundPoint& point = entry.point;
        const int line = lines.lineNumber();
        if (const std::string problem = pointMagnitudeProblem(point.chainage, entry.gap ? 0.0 : point.elevation);
            !problem.empty()) {
            errors.add(line, QString::fromStdString(problem));
            return std::nullopt;
        }
        const std::optional<Previous> before = std::exchange(previous, Previous{entry, line});
        if (!before || point.chainage > before->entry.point.chainage)
            return entry;
        if (!entry.gap && !before->entry.gap && point == before->entry.point)
            return std::nullopt;  // a point given twice, as some programs end a line
        if (point.chainage == before->entry.point.chainage && !entry.gap && !before->entry.gap) {
            errors.add(line, QStringLiteral("桩号 %1 在第 %2 行的地面高程是 %3，这里是 %4：同一桩号不能有两个地面高程")
                                 .arg(qs(formatStation(point.chainage)))
                                 .arg(before->line)
                                 .arg(qs(formatFixed3(before->entry.point.elevation)), qs(formatFixed3(point.elevation))));
        } else if (point.chainage == before->entry.point.chainage) {
            errors.add(line, QStringLiteral("桩号 %1 在第 %2 行也出现：地面高程留空表示地面线在该处中断，"
                                            "该桩号不能同时有地面高程")
                                 .arg(qs(formatStation(point.chainage)))
                                 .arg(before->line));
        } else {
            errors.add(line, QStringLiteral("桩号 %1 小于上一点（第 %2 行）的 %3，地面线的桩号须逐点增大")
                                 .arg(qs(formatStation(point.chainage)))
                                 .arg(before->line)
                                 .arg(qs(formatStation(before->entry.point.chainage))));
        }
        return std::nullopt;
    });
    if (!result.errors.isEmpty())
        return result;
    std::vector<GroundPoint> points;
    std::vector<std::size_t> gapsAfter;
    points.reserve(entries.size());
    bool broken = false;
    for (const Entry& e : entries) {
        if (e.gap) {
            broken = !points.empty();
            continue;
        }
        if (std::exchange(broken, false))
            gapsAfter.push_back(points.size() - 1);
        points.push_back(e.point);
    }
    if (points.empty())
        result.errors << QStringLiteral("文件中没有地面线数据：每行的地面高程都是空的");
    else
        result.ground = GroundLine(std::move(points), std::move(gapsAfter));
    return result;
}

}  // namespace talvenor
