#include "files/table_export.h"

#include "calc/station_text.h"
#include "files/csv_lines.h"

namespace talvenor {

QByteArray tableCsv(const ReportTable& table, bool withBom)
{
    QByteArray bytes;
    // About ten bytes a cell; one reservation keeps a big table to one allocation.
    const size_t columns = table.header.size();
    bytes.reserve(qsizetype(16 + (table.rows.size() + 1) * (columns * 10 + 2)));
    if (withBom)
        bytes += "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns; ++c) {
        if (c > 0)
            bytes += ',';
        appendCsvField(bytes, table.header[c]);
    }
    bytes += "\r\n";
    for (const std::vector<ReportCell>& row : table.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                bytes += ',';
            if (const auto* text = std::get_if<std::string>(&row[c]))
                appendCsvField(bytes, *text);
            else if (const auto* number = std::get_if<double>(&row[c]))
                appendCsvField(bytes, formatFixed3(*number));
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
