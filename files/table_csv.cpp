#include "files/table_export.h"

#include "calc/station_text.h"

namespace talvenor {
namespace {

void appendField(QByteArray& bytes, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        bytes.append(text.data(), qsizetype(text.size()));
        return;
    }
    bytes += '"';
    for (char c : text) {
        if (c == '"')
            bytes += '"';
        bytes += c;
    }
    bytes += '"';
}

}  // namespace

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
        appendField(bytes, table.header[c]);
    }
    bytes += "\r\n";
    for (const std::vector<ReportCell>& row : table.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                bytes += ',';
            if (const auto* text = std::get_if<std::string>(&row[c]))
                appendField(bytes, *text);
            else if (const auto* number = std::get_if<double>(&row[c]))
                appendField(bytes, formatFixed3(*number));
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
