#include "calc/earthwork_report.h"

#include "calc/station_text.h"

namespace talvenor {

namespace {

// The estimate's figures are its doubles, as the formatter of a plain double
// rounds them.
ReportCell figure(double value) { return roundedDecimal(value); }

ReportCell optionalFigure(const std::optional<double>& value)
{
    if (value)
        return figure(*value);
    return std::monostate{};
}

}  // namespace

const std::vector<std::string>& earthworkTableHeader()
{
    static const std::vector<std::string> header{"桩号", "填高", "挖深", "填方面积", "挖方面积", "填方数量", "挖方数量"};
    return header;
}

ReportCell earthworkTableCell(const EarthworkRow& r, std::size_t column)
{
    const bool fill = r.height && *r.height >= 0;
    const bool cut = r.height && *r.height < 0;
    switch (column) {
    case 0: return formatStation(r.chainage);
    case 1: return fill ? figure(r.fillHeight()) : ReportCell();
    case 2: return cut ? figure(r.cutDepth()) : ReportCell();
    case 3: return fill ? figure(r.fillArea) : ReportCell();
    case 4: return cut ? figure(r.cutArea) : ReportCell();
    case 5: return optionalFigure(r.fillVolume);
    case 6: return optionalFigure(r.cutVolume);
    default: return {};
    }
}

ReportCell earthworkTotalCell(const EarthworkEstimate& estimate, std::size_t row, std::size_t column)
{
    if (row == 0) {
        switch (column) {
        case 0: return std::string("合计");
        case 5: return figure(estimate.fillTotal());
        case 6: return figure(estimate.cutTotal());
        default: return {};
        }
    }
    if (row == 1) {
        switch (column) {
        case 0: return std::string("填方−挖方");
        case 5: return figure(estimate.balance());
        default: return {};
        }
    }
    return {};
}

ReportTable earthworkTableReport(const EarthworkEstimate& estimate)
{
    ReportTable table;
    table.header = earthworkTableHeader();
    const std::size_t columns = table.header.size();
    table.rows.reserve(estimate.rows().size() + kEarthworkTotalRows + 1);
    for (const EarthworkRow& r : estimate.rows()) {
        std::vector<ReportCell> row(columns);
        for (std::size_t c = 0; c < columns; ++c)
            row[c] = earthworkTableCell(r, c);
        table.rows.push_back(std::move(row));
    }
    for (std::size_t t = 0; t < kEarthworkTotalRows; ++t) {
        std::vector<ReportCell> row(columns);
        for (std::size_t c = 0; c < columns; ++c)
            row[c] = earthworkTotalCell(estimate, t, c);
        table.rows.push_back(std::move(row));
    }
    std::vector<ReportCell> note(columns);
    note[0] = "注：" + std::string(kEarthworkEstimateNote);
    table.rows.push_back(std::move(note));
    return table;
}

}  // namespace talvenor
