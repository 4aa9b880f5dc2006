#include "calc/sheet/sheet_datums.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/sheet/sheet_plan.h"

namespace talvenor {
namespace {

constexpr double kElevationSlack = 1e-9;  // m: a line on the zone's edge is in it
constexpr double kColumnGap = 0.5;         // mm kept between a break's ruler and a text column
constexpr double kMultipleSlack = 1e-9;    // in steps: a chainage on a multiple is on it

class DatumPlanner {
public:
    DatumPlanner(const ElevationRanges& elevations, const DatumRules& rules, double to,
                 const std::vector<LabelColumn>& columns)
        : elevations_(elevations), rules_(rules), to_(to), columns_(columns)
    {
    }

    // A datum and how far the lines run in the zone from where it starts.
    struct Choice {
        double datum = 0;
        double reach = 0;
    };
    // Of the datums that let the lines run as far: the one that centres
    // them, or the highest (the lines start low in the zone, as after a
    // rise) or the lowest (they start high, as after a fall).
    enum class Prefer { Centred, Highest, Lowest };

    // The datum for the lines from `start`: `base` moved by a multiple of
    // `quantum` (by a whole one at least where `moves`) that lets them run
    // farthest, of those the one preferred.
    Choice best(double start, double base, double quantum, bool moves, Prefer prefer) const
    {
        const ElevationRange here = elevations_.range(start, start);
        const double lowest = here.high - rules_.zoneBottom - rules_.zoneHeight;
        const double highest = here.low - rules_.zoneBottom;
        const long long first = std::llround(std::ceil((lowest - base) / quantum - kMultipleSlack));
        const long long last = std::llround(std::floor((highest - base) / quantum + kMultipleSlack));
        std::optional<Choice> chosen;
        double chosenRank = 0;
        for (long long k = first; k <= last; ++k) {
            if (moves && k == 0)
                continue;
            const double datum = base + double(k) * quantum;
            const double reach = reachFrom(start, datum);
            const double rank = prefer == Prefer::Highest ? -datum
                                : prefer == Prefer::Lowest ? datum
                                                           : std::abs(datum - centred(start, reach));
            if (!chosen || reach > chosen->reach || (reach == chosen->reach && rank < chosenRank)) {
                chosen = Choice{datum, reach};
                chosenRank = rank;
            }
        }
        if (!chosen)
            return {nearest(centred(start, start), base, quantum, moves), start};
        return *chosen;
    }

    // Whether the lines at `at` stand in the upper half of the zone of `datum`.
    bool high(double at, double datum) const
    {
        const ElevationRange r = elevations_.range(at, at);
        return (r.low + r.high) / 2 > datum + rules_.zoneBottom + rules_.zoneHeight / 2;
    }

    // The datum that centres the lines from a to b in the zone, `base`
    // moved by a multiple of `quantum`.
    double centredDatum(double a, double b, double base, double quantum, bool moves) const
    {
        return nearest(centred(a, b), base, quantum, moves);
    }

    bool fits(double a, double b, double datum) const
    {
        const ElevationRange r = elevations_.range(a, b);
        return r.low >= datum + rules_.zoneBottom - kElevationSlack
               && r.high <= datum + rules_.zoneBottom + rules_.zoneHeight + kElevationSlack;
    }

    // A break between lo and hi on a multiple of the break step whose ruler
    // keeps clear of every text column: the latest (or the earliest) such;
    // the latest (earliest) multiple where every one is in the way; none
    // where no multiple lies between them.
    std::optional<double> breakBetween(double lo, double hi, bool latest) const
    {
        const double step = rules_.breakStep;
        const long long first = std::llround(std::ceil(lo / step - kMultipleSlack));
        const long long last = std::llround(std::floor(hi / step + kMultipleSlack));
        if (first > last)
            return std::nullopt;
        for (long long k = 0; k <= last - first; ++k) {
            const double at = double(latest ? last - k : first + k) * step;
            if (clearOfColumns(at))
                return at;
        }
        return double(latest ? last : first) * step;
    }

private:
    // The datum that puts the middle of the lines' range from a to b in the
    // middle of the zone.
    double centred(double a, double b) const
    {
        const ElevationRange r = elevations_.range(a, b);
        return (r.low + r.high) / 2 - rules_.zoneBottom - rules_.zoneHeight / 2;
    }

    static double nearest(double datum, double base, double quantum, bool moves)
    {
        double k = std::round((datum - base) / quantum);
        if (moves && k == 0)
            k = datum >= base ? 1 : -1;
        return base + k * quantum;
    }

    // How far from `start` the lines stay in the zone at `datum`: the
    // sheet's end, the farthest multiple of the break step before it, or
    // `start` itself where not even the first multiple is reached. The range
    // only widens as the stretch grows, so the search halves it.
    double reachFrom(double start, double datum) const
    {
        if (fits(start, to_, datum))
            return to_;
        const double step = rules_.breakStep;
        long long lo = std::llround(std::floor(start / step + kMultipleSlack)) + 1;
        long long hi = std::llround(std::ceil(to_ / step - kMultipleSlack)) - 1;
        if (lo > hi || !fits(start, double(lo) * step, datum))
            return start;
        while (lo < hi) {
            const long long mid = lo + (hi - lo + 1) / 2;
            if (fits(start, double(mid) * step, datum))
                lo = mid;
            else
                hi = mid - 1;
        }
        return double(lo) * step;
    }

    bool clearOfColumns(double at) const
    {
        for (const LabelColumn& column : columns_) {
            const double mm = (at - column.chainage) * rules_.xPerMetre;  // the break right of the column's middle
            if (mm > -(column.halfWidth + kBreakRulerRoom + kColumnGap) && mm < column.halfWidth + kColumnGap)
                return false;
        }
        return true;
    }

    const ElevationRanges& elevations_;
    const DatumRules& rules_;
    double to_;
    const std::vector<LabelColumn>& columns_;
};

}  // namespace

SheetDatums planDatums(const ElevationRanges& elevations, const DatumRules& rules, double from, double to,
                       const std::vector<LabelColumn>& columns)
{
    const DatumPlanner planner(elevations, rules, to, columns);
    SheetDatums planned;
    double start = from;
    double datum = 0;
    bool first = true;
    while (true) {
        // The sheet's first datum is any multiple of the ruler step; a break
        // moves it by a multiple of the round datum unit.
        const double base = first ? 0 : datum;
        const double quantum = first ? rules.rulerStep : rules.datumUnit;
        // After a break the lines start again at the other end of the zone
        // from where they left it: low after a rise, high after a fall.
        using Prefer = DatumPlanner::Prefer;
        const Prefer prefer = first ? Prefer::Centred : planner.high(start, datum) ? Prefer::Highest : Prefer::Lowest;
        const DatumPlanner::Choice choice = planner.best(start, base, quantum, !first, prefer);
        if (choice.reach >= to) {
            planned.segments.push_back({start, to, choice.datum});
            break;
        }
        const double earliest = start + rules.minSpacing;
        const double lastRuler = to - rules.rulerRoom;
        double end = 0;
        double segmentDatum = choice.datum;
        if (const auto at = planner.breakBetween(earliest, std::min(choice.reach, lastRuler), true)) {
            end = *at;
        } else if (const auto forced = planner.breakBetween(earliest, lastRuler, false)) {
            // Too steep to stay in the zone over a readable stretch: the
            // break where the spacing allows, the lines centred until then.
            end = *forced;
            segmentDatum = planner.centredDatum(start, end, base, quantum, !first);
            planned.unfitted.push_back({start, end});
        } else {
            // No room left for a break's ruler: on to the sheet's end.
            planned.segments.push_back({start, to, choice.datum});
            if (!planner.fits(start, to, choice.datum))
                planned.unfitted.push_back({choice.reach, to});
            break;
        }
        if (!(end > start)) {  // steps too fine to move on: the rest as it is
            planned.segments.push_back({start, to, segmentDatum});
            break;
        }
        planned.segments.push_back({start, end, segmentDatum});
        datum = segmentDatum;
        start = end;
        first = false;
    }
    return planned;
}

}  // namespace talvenor
