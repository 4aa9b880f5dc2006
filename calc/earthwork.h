#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/chunked_rows.h"
#include "calc/job.h"
#include "calc/station_rows_update.h"
#include "calc/station_table.h"

namespace talvenor {

// The earthwork estimate (土方估算) of a station table on level ground across
// the road: at each station the fill height or cut depth h (design elevation
// less ground) gives the fill area h(B + m h) or the cut area h(B + n h) of
// the template; the volume between two stations is their average end area
// times their distance, and a pair of stations that changes from fill to cut
// is split at the zero point, found linearly in the height. An estimate, not
// the quantities of cross sections.
struct EarthworkRow {
    double chainage = 0;
    // Design elevation less ground: fill when positive, cut when negative;
    // none where the ground line does not cover the station.
    std::optional<double> height;
    double fillArea = 0;    // m²
    double cutArea = 0;     // m²
    // From the previous station to this one; none at the first station and
    // where either station has no ground.
    std::optional<double> fillVolume;  // m³
    std::optional<double> cutVolume;   // m³

    double fillHeight() const { return height && *height >= 0 ? *height : 0; }  // 填高
    double cutDepth() const { return height && *height < 0 ? -*height : 0; }    // 挖深
    friend bool operator==(const EarthworkRow&, const EarthworkRow&) = default;
};

// The row of one station (without its volumes).
EarthworkRow earthworkRow(const StationRow& station, const EarthworkTemplate& shape);

// The volumes from row `previous` to row `row`, set into `row`.
void setEarthworkVolumes(const EarthworkRow& previous, EarthworkRow& row);

// The estimate of a whole station table, with its totals kept as the table
// changes in one stretch: a drag of a point recomputes the rows of the
// stretch the point reaches and adjusts the totals by what they held.
class EarthworkEstimate {
public:
    EarthworkEstimate() = default;
    EarthworkEstimate(const std::vector<StationRow>& stations, const EarthworkTemplate& shape);

    const ChunkedRows<EarthworkRow>& rows() const { return rows_; }
    const EarthworkTemplate& shape() const { return shape_; }
    double fillTotal() const { return fill_.value(); }  // m³
    double cutTotal() const { return cut_.value(); }    // m³
    double balance() const { return fillTotal() - cutTotal(); }  // 填挖差, fill less cut

    // After station rows [first, first + removed) of the table gave way to
    // `inserted` (a splice of the station table): rows [first, first + removed)
    // give way to the rows of `inserted`, and the row after them, when there
    // is one, gets its volumes anew; the totals follow. Rows outside those
    // stay as they were. Needs first + removed <= rows().size().
    void applyStationSplice(std::size_t first, std::size_t removed, const std::vector<StationRow>& inserted);
    // The same for a splice as stationRowsAfterEdit gives it.
    void applyStationSplice(const StationRowsSplice& splice)
    {
        applyStationSplice(std::size_t(splice.first), std::size_t(splice.removeCount), splice.rows);
    }

private:
    // A running sum with Neumaier's compensation, so that values taken out
    // again leave the total within a rounding of what a whole table gives.
    class Sum {
    public:
        void add(double x);
        double value() const { return sum_ + compensation_; }

    private:
        double sum_ = 0;
        double compensation_ = 0;
    };
    void count(const EarthworkRow& row, double sign);

    EarthworkTemplate shape_;
    ChunkedRows<EarthworkRow> rows_;
    Sum fill_;
    Sum cut_;
};

// What the estimate is, said wherever it is shown or written.
inline constexpr std::string_view kEarthworkEstimateNote =
    "土方为估算：按路基横向地面水平，由路基宽 B、填方边坡 1:m、挖方边坡 1:n 计算，不是横断面设计的土方数量。";

}  // namespace talvenor
