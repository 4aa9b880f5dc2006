#include "files/table_export.h"

#include "files/csv_lines.h"

namespace talvenor {

QByteArray tableCsv(const ReportRows& table, bool withBom)
{
    QByteArray bytes;
    // About ten bytes a cell; one reservation keeps a big table to one allocation.
    const size_t columns = table.header.size();
    bytes.reserve(qsizetype(16 + (table.count + 1) * (columns * 10 + 2)));
    if (withBom)
        bytes += "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns; ++c) {
        if (c > 0)
            bytes += ',';
        appendCsvField(bytes, table.header[c]);
    }
    bytes += "\r\n";
    std::vector<ReportCell> row;
    char figure[Fixed3::kMaxChars];
    for (size_t r = 0; r < table.count; ++r) {
        table.fill(r, row);
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                bytes += ',';
            if (const auto* text = std::get_if<std::string>(&row[c]))
                appendCsvField(bytes, *text);
            else if (const auto* number = std::get_if<Fixed3>(&row[c]))
                bytes.append(figure, number->write(figure) - figure);
        }
        bytes += "\r\n";
    }
    return bytes;
}

QByteArray tableCsv(const ReportTable& table, bool withBom)
{
    return tableCsv(reportRows(table), withBom);
}

}  // namespace talvenor
