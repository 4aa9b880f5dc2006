#include "calc/earthwork_report.h"

#include "calc/station_text.h"

namespace talvenor {

ReportTable earthworkTableReport(const EarthworkEstimate& estimate)
{
    ReportTable table;
    table.header = {"桩号", "填高", "挖深", "填方面积", "挖方面积", "填方数量", "挖方数量"};
    table.rows.reserve(estimate.rows().size() + 3);
    // The estimate's figures are its doubles, as the formatter of a plain
    // double rounds them.
    auto figure = [](double value) -> ReportCell { return roundedDecimal(value); };
    auto optional = [&](const std::optional<double>& value) -> ReportCell {
        if (value)
            return figure(*value);
        return std::monostate{};
    };
    for (const EarthworkRow& r : estimate.rows()) {
        std::vector<ReportCell> row(7);
        row[0] = formatStation(r.chainage);
        if (r.height && *r.height >= 0) {
            row[1] = figure(r.fillHeight());
            row[3] = figure(r.fillArea);
        } else if (r.height) {
            row[2] = figure(r.cutDepth());
            row[4] = figure(r.cutArea);
        }
        row[5] = optional(r.fillVolume);
        row[6] = optional(r.cutVolume);
        table.rows.push_back(std::move(row));
    }
    std::vector<ReportCell> total(7);
    total[0] = std::string("合计");
    total[5] = figure(estimate.fillTotal());
    total[6] = figure(estimate.cutTotal());
    table.rows.push_back(std::move(total));
    std::vector<ReportCell> balance(7);
    balance[0] = std::string("填方−挖方");
    balance[5] = figure(estimate.balance());
    table.rows.push_back(std::move(balance));
    std::vector<ReportCell> note(7);
    note[0] = "注：" + std::string(kEarthworkEstimateNote);
    table.rows.push_back(std::move(note));
    return table;
}

}  // namespace talvenor
