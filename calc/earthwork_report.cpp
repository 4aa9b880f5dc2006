#include "calc/earthwork_report.h"

#include "calc/station_text.h"

namespace talvenor {

namespace {

ReportCell optionalFigure(const std::optional<Fixed3>& value)
{
    if (value)
        return *value;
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
    switch (column) {
    case 0: return formatStation(r.station);
    case 1: return optionalFigure(r.fillHeight);
    case 2: return optionalFigure(r.cutDepth);
    case 3: return r.fillHeight ? ReportCell(r.fillArea) : ReportCell();
    case 4: return r.cutDepth ? ReportCell(r.cutArea) : ReportCell();
    case 5: return optionalFigure(r.fillVolume);
    case 6: return optionalFigure(r.cutVolume);
    default: return {};
    }
}

ReportCell earthworkTotalCell(const EarthworkEstimate& estimate, std::size_t row, std::size_t column)
{
    if (row == 0) {
        switch (column) {
        case 0: return std::string(estimate.hasGaps() ? "合计（不含无地面线区段）" : "合计");
        case 5: return estimate.fillTotalFigure();
        case 6: return estimate.cutTotalFigure();
        default: return {};
        }
    }
    if (row == 1) {
        switch (column) {
        case 0: return std::string("填方−挖方");
        case 5: return estimate.balanceFigure();
        default: return {};
        }
    }
    return {};
}

std::string earthworkGapsText(const std::vector<EarthworkGap>& gaps)
{
    std::string text;
    std::int64_t total = 0;
    for (const EarthworkGap& gap : gaps) {
        text += (text.empty() ? "" : "、") + formatStation(gap.from) + " 至 " + formatStation(gap.to);
        total += gap.length().thousandths();
    }
    if (text.empty())
        return text;
    return text + "，共 " + Fixed3::fromThousandths(total).text() + " m";
}

ReportRows earthworkTableRows(const EarthworkEstimate& estimate)
{
    ReportRows table;
    table.header = earthworkTableHeader();
    const std::size_t stations = estimate.rows().size();
    // The stretches without ground, in a row of their own after the totals.
    const std::string gaps = earthworkGapsText(estimate.gaps());
    const std::size_t gapRows = gaps.empty() ? 0 : 1;
    table.count = stations + kEarthworkTotalRows + gapRows + 1;
    table.fill = [&estimate, stations, gapRows, gaps, columns = table.header.size()](std::size_t r,
                                                                                     std::vector<ReportCell>& cells) {
        cells.assign(columns, ReportCell());
        if (r < stations) {
            for (std::size_t c = 0; c < columns; ++c)
                cells[c] = earthworkTableCell(estimate.rows()[r], c);
        } else if (r < stations + kEarthworkTotalRows) {
            for (std::size_t c = 0; c < columns; ++c)
                cells[c] = earthworkTotalCell(estimate, r - stations, c);
        } else if (r < stations + kEarthworkTotalRows + gapRows) {
            cells[0] = "无地面线、未计土方的区段：" + gaps;
        } else {
            cells[0] = "注：" + std::string(kEarthworkEstimateNote);
        }
    };
    return table;
}

ReportTable earthworkTableReport(const EarthworkEstimate& estimate)
{
    const ReportRows source = earthworkTableRows(estimate);
    ReportTable table;
    table.header = source.header;
    table.rows.resize(source.count);
    for (std::size_t r = 0; r < source.count; ++r)
        source.fill(r, table.rows[r]);
    return table;
}

}  // namespace talvenor
