#include "files/table_export.h"

#include "files/csv_lines.h"

#include <charconv>
#include <cmath>

namespace talvenor {
namespace {

// What formatFixed3 gives, appended straight to the bytes without a string
// per cell: three decimals rounded half away from zero, a leading zero, no
// "-0.000", "溢出" for a value that is not finite. The rounding is the
// calculator's: to_chars rounds the exact binary value, and a value exactly
// half-way (an odd number of sixteenths) is rounded up by hand.
void appendFixed3(QByteArray& bytes, double value)
{
    if (!std::isfinite(value)) {
        bytes += "溢出";
        return;
    }
    const double magnitude = std::fabs(value);
    char buffer[400];
    char* end;
    const bool halfWay = std::fmod(magnitude * 16, 2.0) == 1.0;
    if (halfWay) {
        end = std::to_chars(buffer + 1, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 4).ptr - 1;
        char* k = end;
        while (true) {
            --k;
            if (k == buffer) {  // carried past the first digit
                *k = '1';
                break;
            }
            if (*k == '.')
                continue;
            if (*k != '9') {
                ++*k;
                break;
            }
            *k = '0';
        }
        const char* begin = k == buffer ? buffer : buffer + 1;
        bool zero = true;
        for (const char* p = begin; p != end; ++p)
            zero = zero && (*p == '0' || *p == '.');
        if (std::signbit(value) && !zero)
            bytes += '-';
        bytes.append(begin, end - begin);
        return;
    }
    end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 3).ptr;
    bool zero = true;
    for (const char* p = buffer; p != end; ++p)
        zero = zero && (*p == '0' || *p == '.');
    if (std::signbit(value) && !zero)
        bytes += '-';
    bytes.append(buffer, end - buffer);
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
                appendFixed3(bytes, *number);
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace talvenor
