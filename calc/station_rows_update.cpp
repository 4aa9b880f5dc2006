#include "calc/station_rows_update.h"

#include <algorithm>

namespace talvenor {

namespace {

template <class Rows>
std::optional<StationRowsSplice> afterEdit(const Rows& rows, const VerticalAlignment& before,
                                           const VerticalAlignment& after, const StationTableOptions& options,
                                           const GroundLine* ground, const Stationing& stationing)
{
    const auto& a = before.points();
    const auto& b = after.points();
    if (a.size() != b.size() || a.size() < 5 || rows.empty())
        return std::nullopt;
    std::size_t changed = a.size();
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k])
            continue;
        if (changed != a.size())
            return std::nullopt;  // a second changed point
        changed = k;
    }
    if (changed == a.size())
        return StationRowsSplice{};
    if (changed < 2 || changed + 2 >= a.size())
        return std::nullopt;

    // Only the grades beside the point change, so only the curves of it and
    // its two neighbours, under the old alignment and the new one. Outside
    // them every station is on a tangent that the point does not govern.
    const double reachFrom = std::min(before.curves()[changed - 1].bvc, after.curves()[changed - 1].bvc);
    const double reachTo = std::max(before.curves()[changed + 1].evc, after.curves()[changed + 1].evc);

    // The stretch is bounded by two plain interval rows outside the reach, so
    // no feature station of the old or new alignment sits at its ends.
    auto firstAfter = std::lower_bound(rows.begin(), rows.end(), reachFrom,
                                       [](const StationRow& row, double c) { return row.chainage < c; });
    auto lower = firstAfter;
    do {
        if (lower == rows.begin())
            return std::nullopt;
        --lower;
    } while (lower->features != 0 || !(lower->chainage < reachFrom));
    auto upper = std::upper_bound(rows.begin(), rows.end(), reachTo,
                                  [](double c, const StationRow& row) { return c < row.chainage; });
    while (upper != rows.end() && upper->features != 0)
        ++upper;
    if (upper == rows.end() || !(upper->chainage > reachTo))
        return std::nullopt;

    StationTableOptions stretch = options;
    stretch.from = lower->chainage;
    stretch.to = upper->chainage;
    StationRowsSplice splice;
    splice.first = static_cast<int>(lower - rows.begin());
    splice.removeCount = static_cast<int>(upper - lower) + 1;
    splice.rows = buildStationTable(after, stretch, ground, stationing);
    // The stretch's ends are the rows it replaces, as the decimals of their
    // doubles give them; a multiple too long for a double's digits is not.
    auto same = [](const StationRow& a, const StationRow& b) { return a.origin == b.origin && a.chainage == b.chainage; };
    if (splice.rows.empty() || !same(splice.rows.front(), *lower) || !same(splice.rows.back(), *upper))
        return std::nullopt;
    return splice;
}

}  // namespace

std::optional<StationRowsSplice> stationRowsAfterEdit(const std::vector<StationRow>& rows,
                                                      const VerticalAlignment& before, const VerticalAlignment& after,
                                                      const StationTableOptions& options, const GroundLine* ground,
                                                      const Stationing& stationing)
{
    return afterEdit(rows, before, after, options, ground, stationing);
}

std::optional<StationRowsSplice> stationRowsAfterEdit(const ChunkedRows<StationRow>& rows,
                                                      const VerticalAlignment& before, const VerticalAlignment& after,
                                                      const StationTableOptions& options, const GroundLine* ground,
                                                      const Stationing& stationing)
{
    return afterEdit(rows, before, after, options, ground, stationing);
}

}  // namespace talvenor
