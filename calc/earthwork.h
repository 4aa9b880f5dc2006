#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/job.h"
#include "calc/station_rows_update.h"
#include "calc/station_table.h"
#include "calc/station_text.h"

namespace talvenor {

class ProfileFigures;

// The earthwork estimate (土方估算) of a station table on level ground across
// the road: at each station the fill height or cut depth h (design elevation
// less ground) gives the fill area h(B + m h) or the cut area h(B + n h) of
// the template; the volume between two stations is their average end area
// times their distance. The ground line's points between two stations are
// stations of the estimate too (the hump between two stations counts), so
// that between two stations the ground is straight; a pair of stations that
// changes from fill to cut is split at the zero point, where the design line
// (straight, or the vertical curve's parabola) crosses the ground. An
// estimate, not the quantities of cross sections.
//
// Every figure is the exact result of the typed values, rounded half away
// from zero as the station table's are (ProfileFigures): heights and
// stations print alike in both.
struct EarthworkRow {
    double chainage = 0;     // the double nearest the station
    StationOrigin origin;    // what the station exactly is (a ground point's: its chainage)
    bool groundPoint = false;  // a point of the ground line between two stations of the table
    Fixed3 station;          // 桩号, as the station table prints it
    // 填高 where the design line is on or above the ground, 挖深 where it is
    // on or below it (both 0.000 on it); neither where the ground line does
    // not reach the station.
    std::optional<Fixed3> fillHeight, cutDepth;
    Fixed3 fillArea, cutArea;  // m², of the side that applies (0 for the other)
    // From the previous station to this one; none at the first station and
    // where either station has no ground.
    std::optional<Fixed3> fillVolume, cutVolume;  // m³
    // The volumes' doubles and a bound on their distance from the exact
    // values, for the totals.
    double fillValue = 0, cutValue = 0;
    double fillError = 0, cutError = 0;
    bool gapBefore = false;  // a stretch from the row before that lacks ground at an end or between

    bool hasGround() const { return fillHeight || cutDepth; }
    friend bool operator==(const EarthworkRow&, const EarthworkRow&) = default;
};

// A stretch between stations without ground at one end or both: its volumes
// are not in the totals.
struct EarthworkGap {
    Fixed3 from, to;  // stations as printed
    Fixed3 length() const { return Fixed3::fromThousandths(to.thousandths() - from.thousandths()); }
};

// Where the estimate's rows changed: rows [first, first + removed) gave way
// to `inserted` rows; the row after them has new volumes.
struct EarthworkSplice {
    std::size_t first = 0, removed = 0, inserted = 0;
};

// A splice of the estimate worked out and not yet made: the rows that will
// take the place of rows [first, first + removed), for a model that must
// tell its views before its rows change.
struct PreparedEarthworkSplice {
    std::size_t first = 0, removed = 0;  // the estimate's rows
    std::size_t stationFirst = 0, stationsRemoved = 0;  // the station table's
    std::vector<EarthworkRow> rows;
};

// The estimate of a whole station table, with its totals kept as the table
// changes in one stretch: a drag of a point recomputes the rows of the
// stretch the point reaches and adjusts the totals by what they held.
class EarthworkEstimate {
public:
    EarthworkEstimate() = default;
    // The station table's rows of the alignment and ground line `figures`
    // works out; the figures are used while the estimate is made, not kept.
    EarthworkEstimate(const ProfileFigures& figures, const std::vector<StationRow>& stations,
                      const EarthworkTemplate& shape);

    const std::vector<EarthworkRow>& rows() const { return rows_; }
    const EarthworkTemplate& shape() const { return shape_; }
    // The totals as figures, decided exactly at rounding ties, and as doubles.
    Fixed3 fillTotalFigure() const { return fillFigure_; }
    Fixed3 cutTotalFigure() const { return cutFigure_; }
    Fixed3 balanceFigure() const { return balanceFigure_; }  // 填挖差, fill less cut
    double fillTotal() const;  // m³
    double cutTotal() const;   // m³
    double balance() const { return fillTotal() - cutTotal(); }
    // The stretches left out of the totals for want of ground, in order.
    std::vector<EarthworkGap> gaps() const;
    bool hasGaps() const { return gapIntervals_ > 0; }
    // Whether any stretch has ground at both ends, so that the totals say something.
    bool anyGround() const;

    // After station rows [first, first + removed) of the table gave way to
    // `inserted` (a splice of the station table, of the alignment `figures`
    // now works out; every other row the same): the estimate's rows of that
    // stretch give way to those of the new rows, the row after them gets
    // its volumes anew and the totals follow. Needs first + removed <= the
    // station table's rows. Gives the rows that changed.
    EarthworkSplice applyStationSplice(const ProfileFigures& figures, std::size_t first, std::size_t removed,
                                       const std::vector<StationRow>& inserted)
    {
        return commit(figures, prepareStationSplice(figures, first, removed, inserted));
    }
    EarthworkSplice applyStationSplice(const ProfileFigures& figures, const StationRowsSplice& splice)
    {
        return applyStationSplice(figures, std::size_t(splice.first), std::size_t(splice.removeCount), splice.rows);
    }
    // The same in two steps: the new rows worked out, then put in place.
    PreparedEarthworkSplice prepareStationSplice(const ProfileFigures& figures, std::size_t first,
                                                 std::size_t removed, const std::vector<StationRow>& inserted) const;
    EarthworkSplice commit(const ProfileFigures& figures, PreparedEarthworkSplice prepared);

private:
    // A sum of volumes that takes a value out exactly as it put it in: each
    // value in whole units of 2^-40 m³, its error bound rounded up to them,
    // in 128-bit integers.
    class VolumeSum {
    public:
        void add(double value, double error, int sign);
        double value() const;
        double errorBound() const;
        bool overflowed() const { return overflows_ != 0; }
        static VolumeSum difference(const VolumeSum& a, const VolumeSum& b);

    private:
        __extension__ typedef __int128 Units;
        Units value_ = 0;
        Units error_ = 0;
        std::int64_t overflows_ = 0;  // values beyond what the units hold
    };
    void count(const EarthworkRow& row, int sign);
    // The rows of stations [from, to) of `stations`, with the ground points
    // between each and the next, and between `before` (the row before them,
    // if any) and the first; their volumes from `before` on.
    std::vector<EarthworkRow> rowsOf(const ProfileFigures& figures, const EarthworkRow* before,
                                     const std::vector<StationRow>& stations, const EarthworkRow* after) const;
    void decideTotals(const ProfileFigures& figures);

    EarthworkTemplate shape_;
    std::vector<EarthworkRow> rows_;
    std::vector<std::size_t> stationRows_;  // the row of each station of the table
    VolumeSum fill_;
    VolumeSum cut_;
    std::ptrdiff_t gapIntervals_ = 0;  // rows whose stretch from the row before lacks ground
    Fixed3 fillFigure_, cutFigure_, balanceFigure_;
};

// What the estimate is, said wherever it is shown or written.
inline constexpr std::string_view kEarthworkEstimateNote =
    "土方为估算：按路基横向地面水平，由路基宽 B、填方边坡 1:m、挖方边坡 1:n 计算，不是横断面设计的土方数量。";

}  // namespace talvenor
