#include "calc/ground_report.h"

#include "calc/station_text.h"

namespace talvenor {

ReportTable groundLineReport(const GroundLine& ground, const std::function<std::string(double)>& stationText)
{
    auto text = [&](double chainage) { return stationText ? stationText(chainage) : formatStation(chainage); };
    ReportTable table;
    table.header = {"桩号", "地面高程"};
    const std::vector<GroundPoint>& points = ground.points();
    std::optional<Fixed3> last;  // the station of the row before, as printed
    bool lastIsRunEnd = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const GroundPoint& p = points[k];
        const Fixed3 station = roundedDecimal(p.chainage);
        const bool gapAfter = ground.gapAfter(k);
        const bool runEnd = gapAfter || k + 1 == points.size();
        if (last && station == *last) {
            if (!runEnd || lastIsRunEnd)
                continue;
            table.rows.pop_back();  // the end of the run speaks for both
        }
        table.rows.push_back({text(p.chainage), roundedDecimal(p.elevation)});
        last = station;
        lastIsRunEnd = runEnd;
        if (gapAfter) {
            const double middle = (p.chainage + points[k + 1].chainage) / 2;
            const Fixed3 at = roundedDecimal(middle);
            if (at != station && at != roundedDecimal(points[k + 1].chainage)) {
                table.rows.push_back({text(middle), std::monostate{}});
                last = at;
                lastIsRunEnd = true;
            }
        }
    }
    return table;
}

std::string groundGapsNote(const GroundLine& ground, double from, double to,
                           const std::function<std::string(double)>& stationText)
{
    auto text = [&](double chainage) { return stationText ? stationText(chainage) : formatStation(chainage); };
    constexpr std::size_t kNamed = 3;
    std::string named;
    std::size_t count = 0;
    for (const auto& [a, b] : ground.gaps()) {
        if (!(b > from && a < to))
            continue;
        if (++count <= kNamed)
            named += (named.empty() ? "" : "、") + text(a) + " 至 " + text(b);
    }
    if (count == 0)
        return {};
    std::string note = "地面线在 " + named;
    if (count > kNamed)
        note += " 等 " + std::to_string(count) + " 段";
    return note + " 间中断（地面模型之外或无值），其间地面高程为空，土方不计。";
}

}  // namespace talvenor
