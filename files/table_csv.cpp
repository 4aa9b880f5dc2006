#include "files/table_export.h"

#include <algorithm>

namespace talvenor {
namespace {

// Bytes written straight into a buffer that grows ahead of each row, so that
// a cell costs no allocation and no size check of its own.
class CsvBuffer {
public:
    explicit CsvBuffer(qsizetype expected) { bytes_.resize(std::max<qsizetype>(expected, 64)); }

    // Room for at least `count` more bytes.
    void reserve(qsizetype count)
    {
        if (bytes_.size() - used_ >= count)
            return;
        bytes_.resize(std::max(bytes_.size() * 2, used_ + count));
    }
    char* end() { return bytes_.data() + used_; }
    void advance(char* to) { used_ = to - bytes_.data(); }
    void append(std::string_view text)
    {
        std::copy(text.begin(), text.end(), end());
        used_ += qsizetype(text.size());
    }
    void append(char c) { bytes_[used_++] = c; }
    QByteArray take()
    {
        bytes_.truncate(used_);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype used_ = 0;
};

// The most bytes a cell can take: a figure, or a text quoted with every
// character doubled.
qsizetype cellRoom(const ReportCell& cell)
{
    if (const auto* text = std::get_if<std::string>(&cell))
        return qsizetype(text->size()) * 2 + 2;
    return qsizetype(Fixed3::kMaxChars);
}

void appendField(CsvBuffer& bytes, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        bytes.append(text);
        return;
    }
    bytes.append('"');
    for (char c : text) {
        if (c == '"')
            bytes.append('"');
        bytes.append(c);
    }
    bytes.append('"');
}

void appendCell(CsvBuffer& bytes, const ReportCell& cell)
{
    if (const auto* figure = std::get_if<Fixed3>(&cell))
        bytes.advance(figure->write(bytes.end()));
    else if (const auto* text = std::get_if<std::string>(&cell))
        appendField(bytes, *text);
}

}  // namespace

QByteArray tableCsv(const ReportRows& table, bool withBom)
{
    // About ten bytes a cell; the buffer grows if a table needs more.
    const size_t columns = table.header.size();
    CsvBuffer bytes(qsizetype(16 + (table.count + 1) * (columns * 10 + 2)));
    bytes.reserve(3);
    if (withBom)
        bytes.append("\xEF\xBB\xBF");
    for (size_t c = 0; c < columns; ++c) {
        bytes.reserve(qsizetype(table.header[c].size()) * 2 + 5);
        if (c > 0)
            bytes.append(',');
        appendField(bytes, table.header[c]);
    }
    std::vector<ReportCell> row;
    for (size_t r = 0; r < table.count; ++r) {
        table.fill(r, row);
        qsizetype room = 2 + qsizetype(row.size());
        for (const ReportCell& cell : row)
            room += cellRoom(cell);
        bytes.reserve(room + 2);
        bytes.append("\r\n");
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                bytes.append(',');
            appendCell(bytes, row[c]);
        }
    }
    bytes.reserve(2);
    bytes.append("\r\n");
    return bytes.take();
}

QByteArray tableCsv(const ReportTable& table, bool withBom)
{
    return tableCsv(reportRows(table), withBom);
}

}  // namespace talvenor
