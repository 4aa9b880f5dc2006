#include "files/chain_break_csv.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "calc/limits.h"
#include "calc/station_text.h"
#include "files/alignment_csv.h"
#include "files/csv_lines.h"
#include "files/file_io.h"

namespace talvenor {
namespace {

enum Column { kBack, kAhead, kNote, kColumnCount };

constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"断前桩号", "断后桩号", "说明"};

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QString quoted(std::string_view field) { return QStringLiteral("“%1”").arg(text(field)); }

// Which column each field of a line is: from the header row, or the three in order.
struct Layout {
    std::vector<Column> columns{kBack, kAhead, kNote};

    bool readHeader(const CsvLineReader& lines, CsvErrors& errors)
    {
        columns.clear();
        std::array<bool, kColumnCount> seen{};
        for (std::string_view field : lines.fields()) {
            const auto at = std::find(kColumnNames.begin(), kColumnNames.end(), field);
            if (at == kColumnNames.end()) {
                errors.add(lines.lineNumber(),
                           QStringLiteral("不认识的列名%1，列名应为断前桩号、断后桩号、说明").arg(quoted(field)));
                return false;
            }
            const auto column = Column(at - kColumnNames.begin());
            if (std::exchange(seen[column], true)) {
                errors.add(lines.lineNumber(), QStringLiteral("列名%1出现了两次").arg(quoted(field)));
                return false;
            }
            columns.push_back(column);
        }
        if (!seen[kBack] || !seen[kAhead]) {
            errors.add(lines.lineNumber(), QStringLiteral("表头中应有“断前桩号”和“断后桩号”两列"));
            return false;
        }
        return true;
    }
};

std::optional<ChainBreak> readLine(const CsvLineReader& lines, const Layout& layout, CsvErrors& errors)
{
    const int line = lines.lineNumber();
    if (lines.quoteLeftOpen()) {
        errors.add(line, QStringLiteral("引号没有闭合"));
        return std::nullopt;
    }
    std::array<std::string_view, kColumnCount> field{};
    const auto& fields = lines.fields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k < layout.columns.size()) {
            field[layout.columns[k]] = fields[k];
        } else if (!fields[k].empty()) {
            errors.add(line, QStringLiteral("第 %1 列%2是多余的").arg(k + 1).arg(quoted(fields[k])));
            return std::nullopt;
        }
    }
    ChainBreak chainBreak;
    bool ok = true;
    for (auto [column, target] : {std::pair{kBack, &chainBreak.back}, std::pair{kAhead, &chainBreak.ahead}}) {
        const std::optional<double> value = parseStation(field[column]);
        if (field[column].empty())
            errors.add(line, QStringLiteral("缺少%1").arg(text(kColumnNames[column])));
        else if (!value)
            errors.add(line, QStringLiteral("%1%2不是桩号（米数或 K 桩号）").arg(text(kColumnNames[column]), quoted(field[column])));
        ok = ok && value;
        if (value)
            *target = *value;
    }
    chainBreak.note = std::string(field[kNote]);
    return ok ? std::optional(chainBreak) : std::nullopt;
}

}  // namespace

ChainBreakCsvResult readChainBreakCsv(QByteArrayView bytes, const ReadBounds& bounds)
{
    ChainBreakCsvResult result;
    const std::optional<QByteArray> utf8 =
        csvTextAsUtf8(bytes, kMaxCsvBytes, &result.errors, FullWidthSeparators::OnlyInsteadOfAscii);
    if (!utf8)
        return result;
    CsvErrors errors;
    CsvLineReader lines(*utf8);
    Layout layout;
    bool first = true;
    while (lines.next()) {
        if (lines.allFieldsEmpty())
            continue;
        if (std::exchange(first, false) && !lines.quoteLeftOpen() && lines.hasNoDigit()) {
            if (!layout.readHeader(lines, errors))
                break;
            continue;
        }
        if (result.breaks.size() >= bounds.alignmentPoints) {
            errors.add(lines.lineNumber(), QStringLiteral("断链超过 %1 处的上限，未读取").arg(bounds.alignmentPoints));
            break;
        }
        if (std::optional<ChainBreak> chainBreak = readLine(lines, layout, errors)) {
            result.breaks.push_back(std::move(*chainBreak));
        }
    }
    if (errors.empty()) {
        // The breaks as a whole: each names its break by number, the line is added.
        const auto built = Stationing::build(result.breaks);
        if (const auto* problems = std::get_if<std::vector<std::string>>(&built))
            for (const std::string& problem : *problems)
                errors.addWhole(QString::fromStdString(problem));
    }
    result.errors = errors.take();
    if (!result.errors.isEmpty())
        result.breaks.clear();
    return result;
}

QByteArray writeChainBreakCsv(const ChainBreaks& breaks)
{
    QByteArray bytes = "\xEF\xBB\xBF";
    bytes += "断前桩号,断后桩号,说明\r\n";
    for (const ChainBreak& b : breaks) {
        bytes += QByteArray::fromStdString(formatStation(b.back));
        bytes += ',';
        bytes += QByteArray::fromStdString(formatStation(b.ahead));
        bytes += ',';
        std::string note = b.note;
        for (char& c : note)
            if (c == '\r' || c == '\n')
                c = ' ';
        appendCsvField(bytes, note);
        bytes += "\r\n";
    }
    return bytes;
}

LoadedChainBreaks loadChainBreaks(const QString& path)
{
    LoadedChainBreaks loaded;
    QString error;
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxCsvBytes, &error);
    if (!bytes) {
        loaded.errors << error;
        return loaded;
    }
    ChainBreakCsvResult read = readChainBreakCsv(*bytes);
    loaded.breaks = std::move(read.breaks);
    loaded.errors = std::move(read.errors);
    return loaded;
}

bool saveChainBreaks(const QString& path, const ChainBreaks& breaks, QString* error)
{
    return writeFileAtomically(path, writeChainBreakCsv(breaks), error);
}

}  // namespace talvenor
