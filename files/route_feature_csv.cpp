#include "files/route_feature_csv.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "calc/limits.h"
#include "calc/route_feature_rules.h"
#include "calc/station_text.h"
#include "files/alignment_csv.h"
#include "files/csv_lines.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

enum Column { kStation, kMin, kMax, kName, kType, kEnd, kNote, kFixed, kColumnCount };

constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"桩号", "最低高程", "最高高程", "名称",
                                                                     "类型", "终点桩号", "说明", "固定"};
// 固定 reads 是 (fixed) or 否 or nothing (not fixed).
constexpr std::string_view kFixedYes = "是", kFixedNo = "否";

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QString quoted(std::string_view field) { return QStringLiteral("“%1”").arg(text(field)); }

QString columnList()
{
    QStringList names;
    for (std::string_view name : kColumnNames)
        names << text(name);
    return names.join(QStringLiteral("、"));
}

QString typeList()
{
    QStringList names;
    for (int t = 0; t <= static_cast<int>(RouteFeatureType::Other); ++t)
        names << text(routeFeatureTypeText(static_cast<RouteFeatureType>(t)));
    return names.join(QStringLiteral("、"));
}

// Which column each field of a line is: from the header row, or the eight
// in their order.
class Layout {
public:
    Layout()
    {
        for (int c = 0; c < kColumnCount; ++c)
            columns_.push_back(static_cast<Column>(c));
    }

    bool readHeader(const CsvLineReader& lines, CsvErrors& errors)
    {
        columns_.clear();
        bool ok = true;
        std::array<bool, kColumnCount> seen{};
        for (std::string_view field : lines.fields()) {
            const auto at = std::find(kColumnNames.begin(), kColumnNames.end(), field);
            if (at == kColumnNames.end()) {
                errors.add(lines.lineNumber(),
                           QStringLiteral("不认识的列名%1，列名应为%2").arg(quoted(field), columnList()));
                ok = false;
                continue;
            }
            const auto column = static_cast<Column>(at - kColumnNames.begin());
            if (seen[column]) {
                errors.add(lines.lineNumber(), QStringLiteral("列名%1出现了两次").arg(quoted(field)));
                ok = false;
            }
            seen[column] = true;
            columns_.push_back(column);
        }
        if (ok && !seen[kStation]) {
            errors.add(lines.lineNumber(), QStringLiteral("表头中没有“桩号”列"));
            ok = false;
        }
        return ok;
    }

    const std::vector<Column>& columns() const { return columns_; }

private:
    std::vector<Column> columns_;
};

std::optional<RouteFeature> readLine(const CsvLineReader& lines, const Layout& layout, CsvErrors& errors)
{
    const int line = lines.lineNumber();
    if (lines.quoteLeftOpen()) {
        errors.add(line, QStringLiteral("引号没有闭合"));
        return std::nullopt;
    }
    std::array<std::string_view, kColumnCount> field{};
    const auto& fields = lines.fields();
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k < layout.columns().size()) {
            field[layout.columns()[k]] = fields[k];
        } else if (!fields[k].empty()) {
            errors.add(line, QStringLiteral("第 %1 列%2是多余的，表头只有 %3 列")
                                 .arg(k + 1)
                                 .arg(quoted(fields[k]))
                                 .arg(layout.columns().size()));
            return std::nullopt;
        }
    }

    bool ok = true;
    RouteFeature f;
    auto number = [&](Column c, auto parse, const QString& what) -> std::optional<double> {
        if (field[c].empty())
            return std::nullopt;
        if (std::optional<double> value = parse(field[c]))
            return value;
        errors.add(line, QStringLiteral("%1%2不是%3").arg(text(kColumnNames[c]), quoted(field[c]), what));
        ok = false;
        return std::nullopt;
    };
    const QString chainage = QStringLiteral("里程（米数或 K 桩号）");
    if (field[kStation].empty()) {
        errors.add(line, QStringLiteral("缺少桩号"));
        ok = false;
    } else if (std::optional<double> s = number(kStation, parseStation, chainage)) {
        f.station = *s;
    }
    f.minElevation = number(kMin, parseNumber, QStringLiteral("数字"));
    f.maxElevation = number(kMax, parseNumber, QStringLiteral("数字"));
    f.endStation = number(kEnd, parseStation, chainage);
    f.name = std::string(field[kName]);
    f.note = std::string(field[kNote]);
    if (!field[kType].empty()) {
        if (std::optional<RouteFeatureType> type = routeFeatureTypeOf(field[kType])) {
            f.type = *type;
        } else {
            errors.add(line, QStringLiteral("类型%1应为%2之一").arg(quoted(field[kType]), typeList()));
            ok = false;
        }
    }
    if (field[kFixed] == kFixedYes) {
        f.fixed = true;
    } else if (!field[kFixed].empty() && field[kFixed] != kFixedNo) {
        errors.add(line, QStringLiteral("固定%1应为“是”或“否”，或留空").arg(quoted(field[kFixed])));
        ok = false;
    }
    if (!ok)
        return std::nullopt;
    if (const std::string problem = routeFeatureProblem(f); !problem.empty()) {
        errors.add(line, QString::fromStdString(problem));
        return std::nullopt;
    }
    return f;
}

// A text as it is: in quotes where it has a separator, a quote or a line
// break, as spreadsheets write a cell of several lines.
void appendText(QByteArray& bytes, const std::string& text) { appendCsvField(bytes, text); }

void appendNumber(QByteArray& bytes, const std::optional<double>& value)
{
    if (value)
        bytes += plainDecimal(*value);
}

}  // namespace

RouteFeatureCsvResult readRouteFeatureCsv(QByteArrayView bytes, const ReadBounds& bounds)
{
    RouteFeatureCsvResult result;
    const std::optional<QByteArray> utf8 =
        csvTextAsUtf8(bytes, kMaxCsvBytes, &result.errors, FullWidthSeparators::OnlyInsteadOfAscii);
    if (!utf8)
        return result;

    CsvErrors errors;
    CsvLineReader lines(*utf8);
    Layout layout;
    bool first = true;
    bool any = false;
    std::size_t rows = 0;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        any = true;
        if (std::exchange(first, false) && !lines.quoteLeftOpen() && lines.hasNoDigit()) {
            if (!layout.readHeader(lines, errors))
                break;
            continue;
        }
        if (++rows > bounds.routeFeatures) {
            result.errors << QStringLiteral("第 %1 行：%2，未读取")
                                 .arg(lines.lineNumber())
                                 .arg(QString::fromStdString(tooManyRouteFeaturesText()));
            result.features.clear();
            return result;
        }
        std::optional<RouteFeature> feature = readLine(lines, layout, errors);
        if (feature && errors.empty())
            result.features.push_back(std::move(*feature));
    }
    if (!any)
        errors.addWhole(QStringLiteral("文件是空的，没有控制点与构造物数据"));
    result.errors = errors.take();
    if (!result.errors.isEmpty())
        result.features.clear();
    return result;
}

QByteArray writeRouteFeatureCsv(const RouteFeatures& features)
{
    QByteArray bytes;
    bytes += "\xEF\xBB\xBF";
    // The 固定 column only where some feature is fixed: files without one
    // stay as they were.
    const bool anyFixed = std::any_of(features.begin(), features.end(), [](const RouteFeature& f) { return f.fixed; });
    const int columns = anyFixed ? kColumnCount : kFixed;
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            bytes += ',';
        bytes.append(kColumnNames[c].data(), qsizetype(kColumnNames[c].size()));
    }
    bytes += "\r\n";
    for (const RouteFeature& f : features) {
        bytes += plainDecimal(f.station);
        bytes += ',';
        appendNumber(bytes, f.minElevation);
        bytes += ',';
        appendNumber(bytes, f.maxElevation);
        bytes += ',';
        appendText(bytes, f.name);
        bytes += ',';
        const std::string_view type = routeFeatureTypeText(f.type);
        bytes.append(type.data(), qsizetype(type.size()));
        bytes += ',';
        appendNumber(bytes, f.endStation);
        bytes += ',';
        appendText(bytes, f.note);
        if (anyFixed) {
            bytes += ',';
            if (f.fixed)
                bytes.append(kFixedYes.data(), qsizetype(kFixedYes.size()));
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
