#include "calc/earthwork.h"

#include <algorithm>
#include <cmath>

#include "calc/exact_roots.h"
#include "calc/profile_figures_numbers.h"

namespace talvenor {
namespace {

using exact::Bounded;
using exact::ProfileNumbers;
using exact::Root;
using exact::Surd;
using exact::Undecided;
using exact::rounded;
using exact::sign;
using exact::typed;
using exact::whole;

// What the estimate needs of one station: the station and the design line
// less the ground there (none without ground).
template <class Num>
struct Side {
    StationOrigin origin;
    double chainage = 0;
    Num x;
    std::optional<Num> h;
};

template <class Num>
Side<Num> sideAt(const ProfileNumbers<Num>& n, const StationOrigin& origin, double chainage)
{
    const auto p = n.at(origin, chainage);
    Side<Num> side{origin, chainage, p.station, std::nullopt};
    if (const std::optional<Num> ground = n.groundAt(origin, chainage))
        side.h = Num(p.elevation - *ground);
    return side;
}

template <class Num>
struct Shape {
    Num width, fillSlope, cutSlope;
    explicit Shape(const EarthworkTemplate& t)
        : width(typed<Num>(t.roadbedWidth)), fillSlope(typed<Num>(t.fillSlope)), cutSlope(typed<Num>(t.cutSlope))
    {
    }
};

// The fill area of a height on or above the ground, the cut area of one on
// or below it; zero on the other side.
template <class Num>
Num fillAreaOf(const Num& h, int side, const Shape<Num>& shape)
{
    return side >= 0 ? Num(h * (shape.width + shape.fillSlope * h)) : whole<Num>(0);
}
template <class Num>
Num cutAreaOf(const Num& h, int side, const Shape<Num>& shape)
{
    const Num depth = Num(-h);
    return side <= 0 ? Num(depth * (shape.width + shape.cutSlope * depth)) : whole<Num>(0);
}

// A station's figures as the rows show them.
struct RowFigures {
    Fixed3 station;
    std::optional<Fixed3> fillHeight, cutDepth;
    Fixed3 fillArea, cutArea;
};

template <class Num>
RowFigures rowFigures(const Side<Num>& s, const StationOrigin& origin, double chainage, const Shape<Num>& shape)
{
    RowFigures f;
    if (origin.kind == StationOrigin::Kind::Chainage)
        f.station = roundedDecimal(chainage);
    else if (origin.kind == StationOrigin::Kind::Decimal)
        f.station = roundedDecimal(origin);
    else
        f.station = rounded(s.x);
    if (!s.h)
        return f;
    const int side = sign(*s.h);
    if (side >= 0)
        f.fillHeight = rounded(*s.h);
    if (side <= 0)
        f.cutDepth = rounded(Num(-*s.h));
    f.fillArea = rounded(fillAreaOf(*s.h, side, shape));
    f.cutArea = rounded(cutAreaOf(*s.h, side, shape));
    return f;
}

// The curvature of the design line between two stations: half the second
// derivative of the vertical curve the stretch lies on (bend / 2R), zero on
// a grade. The stretch's middle tells which: a curve's ends are stations.
template <class Num>
Num curvature(const ProfileNumbers<Num>& n, const Num& xa, const Num& xb, double middle)
{
    const Num mid = Num((xa + xb) / whole<Num>(2));
    const std::size_t hint = n.alignment().governingPoint(middle);
    const std::size_t last = std::min(hint + 1, n.size() - 1);
    for (std::size_t k = hint > 0 ? hint - 1 : 0; k <= last; ++k) {
        if (n.hasCurve(k) && sign(Num(mid - n.curveStart(k))) > 0 && sign(Num(n.curveEnd(k) - mid)) > 0)
            return Num(whole<Num>(n.bend(k)) / (whole<Num>(2) * n.radius(k)));
    }
    return whole<Num>(0);
}

// The distance from station a to where the design line crosses the ground
// between a and b, heights ha and hb of opposite signs. Between them the
// ground is straight and the design line a grade or a parabola, so the
// height is r + q u + p u² at u metres on: its one root between them, where
// its slope has the sign of hb, is 2r / (-q + sign(ha) √(q² - 4pr)) (the
// form that stays well defined as p goes to zero).
template <class Num>
Root<Num> zeroPoint(const Num& ha, const Num& hb, const Num& length, const Num& p, int sideA)
{
    const Num q = Num((hb - ha) / length - p * length);
    const Num discriminant = Num(q * q - whole<Num>(4) * p * ha);
    const Root<Num> denominator = Num(-q) + exact::signedRoot(discriminant, sideA);
    return Num(whole<Num>(2) * ha) / denominator;
}

// The digits of a station that is a decimal: its own, or its double's.
std::optional<StationOrigin> decimalOf(const StationOrigin& origin, double chainage)
{
    if (origin.kind == StationOrigin::Kind::Decimal)
        return origin;
    if (origin.kind == StationOrigin::Kind::Chainage)
        return decimalOrigin(chainage);
    return std::nullopt;
}

// The distance between two stations. Two decimals of long chainages a few
// centimetres apart differ exactly in integers, where their doubles'
// difference would carry the doubles' distance from them (a unit in the
// last place of the chainage, most of the distance at 0.05 m apart).
template <class Num>
Num lengthBetween(const Side<Num>& a, const Side<Num>& b)
{
    if constexpr (std::is_same_v<Num, Bounded>) {
        const std::optional<StationOrigin> da = decimalOf(a.origin, a.chainage);
        const std::optional<StationOrigin> db = decimalOf(b.origin, b.chainage);
        if (da && db) {
            __extension__ typedef __int128 Wide;
            const int low = std::min(da->exponent, db->exponent);
            const int gapA = da->exponent - low, gapB = db->exponent - low;
            if (gapA <= 19 && gapB <= 19 && low >= -22 && low <= 22) {
                auto scaled = [](std::int64_t mantissa, int gap) {
                    Wide value = mantissa;
                    for (int k = 0; k < gap; ++k)
                        value *= 10;
                    return value;
                };
                const Wide units = scaled(db->mantissa, gapB) - scaled(da->mantissa, gapA);
                // Two roundings: the integer to a double, then the power of ten.
                double power = 1;
                for (int k = 0; k < (low < 0 ? -low : low); ++k)
                    power *= 10;
                const double v = low < 0 ? double(units) / power : double(units) * power;
                return {v, 2 * exact::detail::rounding(v) * exact::detail::kInflate};
            }
        }
    }
    return Num(b.x - a.x);
}

template <class Num>
struct Volumes {
    Root<Num> fill, cut;
};

// The fill and cut between two stations with ground: average end areas, or
// at a change from fill to cut, each side's end area over its part.
template <class Num>
Volumes<Num> volumesBetween(const ProfileNumbers<Num>& n, const Side<Num>& a, const Side<Num>& b, double middle,
                            const Shape<Num>& shape)
{
    const Num length = lengthBetween(a, b);
    const Num half = Num(whole<Num>(1) / whole<Num>(2));
    const int sa = sign(*a.h);
    const int sb = sign(*b.h);
    const Num fillA = fillAreaOf(*a.h, sa, shape), fillB = fillAreaOf(*b.h, sb, shape);
    const Num cutA = cutAreaOf(*a.h, sa, shape), cutB = cutAreaOf(*b.h, sb, shape);
    if (sa * sb >= 0)
        return {Root<Num>(Num((fillA + fillB) * half * length)), Root<Num>(Num((cutA + cutB) * half * length))};
    const Root<Num> toZero = zeroPoint(*a.h, *b.h, length, curvature(n, a.x, b.x, middle), sa);
    const Root<Num> fromZero = length - toZero;
    if (sa > 0)
        return {toZero * Num(fillA * half), fromZero * Num(cutB * half)};
    return {fromZero * Num(fillB * half), toZero * Num(cutA * half)};
}

const ProfileNumbers<Bounded>& fast(const ProfileFigures& f) { return f.numbers().of<Bounded>(); }
const ProfileNumbers<mpq_class>& slow(const ProfileFigures& f) { return f.numbers().of<mpq_class>(); }

std::optional<Side<Bounded>> fastSide(const ProfileFigures& figures, const StationOrigin& origin, double chainage)
{
    try {
        return sideAt(fast(figures), origin, chainage);
    } catch (const Undecided&) {
        return std::nullopt;
    }
}

RowFigures decideRow(const ProfileFigures& figures, const std::optional<Side<Bounded>>& quick,
                     const StationOrigin& origin, double chainage, const EarthworkTemplate& shape)
{
    if (quick) {
        try {
            return rowFigures(*quick, origin, chainage, Shape<Bounded>(shape));
        } catch (const Undecided&) {
        }
    }
    return rowFigures(sideAt(slow(figures), origin, chainage), origin, chainage, Shape<mpq_class>(shape));
}

// The exact volumes between two rows.
Volumes<mpq_class> exactVolumes(const ProfileFigures& figures, const EarthworkRow& a, const EarthworkRow& b,
                                const EarthworkTemplate& shape)
{
    const ProfileNumbers<mpq_class>& n = slow(figures);
    return volumesBetween(n, sideAt(n, a.origin, a.chainage), sideAt(n, b.origin, b.chainage),
                          (a.chainage + b.chainage) / 2, Shape<mpq_class>(shape));
}

// Sets a row's volumes from the previous row, `quickA` and `quickB` the two
// stations' fast numbers where they were worked out.
void setVolumes(const ProfileFigures& figures, const EarthworkTemplate& shape, const EarthworkRow* previous,
                const std::optional<Side<Bounded>>& quickA, EarthworkRow& row, const std::optional<Side<Bounded>>& quickB)
{
    row.fillVolume.reset();
    row.cutVolume.reset();
    row.fillValue = row.cutValue = row.fillError = row.cutError = 0;
    // The ground line's points are rows, so between two rows with ground
    // it is one straight stretch or one gap.
    const GroundLine* ground = fast(figures).ground();
    row.gapBefore = previous
                    && (!previous->hasGround() || !row.hasGround()
                        || (ground && ground->hasGaps() && !ground->continuousBetween(previous->chainage, row.chainage)));
    if (!previous || row.gapBefore)
        return;
    const double middle = (previous->chainage + row.chainage) / 2;
    std::optional<Volumes<mpq_class>> exactOnes;
    auto exactly = [&]() -> const Volumes<mpq_class>& {
        if (!exactOnes)
            exactOnes = exactVolumes(figures, *previous, row, shape);
        return *exactOnes;
    };
    std::optional<Volumes<Bounded>> quick;
    if (quickA && quickB && quickA->h && quickB->h) {
        try {
            quick = volumesBetween(fast(figures), *quickA, *quickB, middle, Shape<Bounded>(shape));
        } catch (const Undecided&) {
        }
    }
    auto figure = [&](const Bounded* value, bool fill) {
        if (value) {
            try {
                return rounded(*value);
            } catch (const Undecided&) {
            }
        }
        return rounded(fill ? exactly().fill : exactly().cut);
    };
    row.fillVolume = figure(quick ? &quick->fill : nullptr, true);
    row.cutVolume = figure(quick ? &quick->cut : nullptr, false);
    const Bounded fillValue = quick ? quick->fill : exact::approximately(exactly().fill);
    const Bounded cutValue = quick ? quick->cut : exact::approximately(exactly().cut);
    row.fillValue = fillValue.value;
    row.fillError = fillValue.error;
    row.cutValue = cutValue.value;
    row.cutError = cutValue.error;
}

// The ground line's points strictly between two stations, as stations of
// the estimate: none that prints as either station or as the one before it.
template <class Add>
void groundPointsBetween(const GroundLine* ground, const EarthworkRow& a, double toChainage, Fixed3 toStation, Add add)
{
    if (!ground)
        return;
    const std::vector<GroundPoint>& g = ground->points();
    Fixed3 last = a.station;
    for (auto at = std::upper_bound(g.begin(), g.end(), a.chainage,
                                    [](double c, const GroundPoint& p) { return c < p.chainage; });
         at != g.end() && at->chainage < toChainage; ++at) {
        const Fixed3 station = roundedDecimal(at->chainage);
        if (station == last || station == toStation)
            continue;
        add(at->chainage);
        last = station;
    }
}

}  // namespace

std::vector<EarthworkRow> EarthworkEstimate::rowsOf(const ProfileFigures& figures, const EarthworkRow* before,
                                                    const std::vector<StationRow>& stations,
                                                    const EarthworkRow* after) const
{
    const GroundLine* ground = fast(figures).ground();
    std::vector<EarthworkRow> rows;
    // Room for the stations and the ground line's points among them.
    std::size_t groundPoints = 0;
    if (ground && !stations.empty()) {
        const double from = before ? before->chainage : stations.front().chainage;
        const double to = after ? after->chainage : stations.back().chainage;
        const auto& g = ground->points();
        const auto byChainage = [](const GroundPoint& p, double c) { return p.chainage < c; };
        groundPoints = std::size_t(std::lower_bound(g.begin(), g.end(), to, byChainage)
                                   - std::lower_bound(g.begin(), g.end(), from, byChainage));
    }
    rows.reserve(stations.size() + groundPoints);
    // The fast numbers of the row before, for the volumes of the next.
    std::optional<Side<Bounded>> previousSide;
    if (before)
        previousSide = fastSide(figures, before->origin, before->chainage);
    auto add = [&](double chainage, const StationOrigin& origin, bool groundPoint) {
        EarthworkRow row;
        row.chainage = chainage;
        row.origin = origin;
        row.groundPoint = groundPoint;
        std::optional<Side<Bounded>> side = fastSide(figures, origin, chainage);
        const RowFigures f = decideRow(figures, side, origin, chainage, shape_);
        row.station = f.station;
        row.fillHeight = f.fillHeight;
        row.cutDepth = f.cutDepth;
        row.fillArea = f.fillArea;
        row.cutArea = f.cutArea;
        const EarthworkRow* previous = rows.empty() ? before : &rows.back();
        setVolumes(figures, shape_, previous, previousSide, row, side);
        rows.push_back(std::move(row));
        previousSide = std::move(side);
    };
    auto addGroundPoints = [&](double toChainage, Fixed3 toStation) {
        const EarthworkRow* from = rows.empty() ? before : &rows.back();
        if (from)
            groundPointsBetween(ground, *from, toChainage, toStation,
                                [&](double chainage) { add(chainage, StationOrigin{}, true); });
    };
    for (const StationRow& station : stations) {
        const Fixed3 figure = figures.chainage(station.origin, station.chainage);
        addGroundPoints(station.chainage, figure);
        add(station.chainage, station.origin, false);
    }
    if (after)
        addGroundPoints(after->chainage, after->station);
    return rows;
}

void EarthworkEstimate::decideTotals(const ProfileFigures& figures)
{
    // Where the sums' bounds reach a rounding boundary (a total exactly
    // half-way, as round figures give), every volume is worked out exactly
    // and added up, each station's numbers once.
    auto exactSum = [&](int fillSign, int cutSign) {
        const ProfileNumbers<mpq_class>& n = slow(figures);
        const Shape<mpq_class> shape(shape_);
        exact::SurdSum sum;
        std::optional<Side<mpq_class>> previous;
        for (std::size_t k = 0; k < rows_.size(); ++k) {
            const EarthworkRow& row = rows_[k];
            const bool needed = row.fillVolume || (k + 1 < rows_.size() && rows_[k + 1].fillVolume);
            if (!needed) {
                previous.reset();
                continue;
            }
            Side<mpq_class> side = sideAt(n, row.origin, row.chainage);
            if (row.fillVolume && previous) {
                const Volumes<mpq_class> v =
                    volumesBetween(n, *previous, side, (rows_[k - 1].chainage + row.chainage) / 2, shape);
                if (fillSign != 0)
                    sum.add(v.fill * mpq_class(fillSign));
                if (cutSign != 0)
                    sum.add(v.cut * mpq_class(cutSign));
            }
            previous = std::move(side);
        }
        return sum.rounded();
    };
    auto decide = [&](const VolumeSum& sum, int fillSign, int cutSign) {
        if (sum.overflowed())
            return Fixed3::overflow();
        try {
            return rounded(Bounded{sum.value(), sum.errorBound()});
        } catch (const Undecided&) {
            return exactSum(fillSign, cutSign);
        }
    };
    fillFigure_ = decide(fill_, 1, 0);
    cutFigure_ = decide(cut_, 0, 1);
    balanceFigure_ = decide(VolumeSum::difference(fill_, cut_), 1, -1);
}

EarthworkEstimate::EarthworkEstimate(const ProfileFigures& figures, const std::vector<StationRow>& stations,
                                     const EarthworkTemplate& shape)
    : shape_(shape)
{
    rows_ = rowsOf(figures, nullptr, stations, nullptr);
    stationRows_.reserve(stations.size());
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        if (!rows_[k].groundPoint)
            stationRows_.push_back(k);
        count(rows_[k], 1);
    }
    decideTotals(figures);
}

PreparedEarthworkSplice EarthworkEstimate::prepareStationSplice(const ProfileFigures& figures, std::size_t first,
                                                                std::size_t removed,
                                                                const std::vector<StationRow>& inserted) const
{
    // The estimate's rows from just after the station before the stretch to
    // the station after it: the ground points on either side go with it.
    const std::size_t stations = stationRows_.size();
    PreparedEarthworkSplice prepared;
    prepared.stationFirst = first;
    prepared.stationsRemoved = removed;
    prepared.first = first > 0 ? stationRows_[first - 1] + 1 : 0;
    const std::size_t end = first + removed < stations ? stationRows_[first + removed] : rows_.size();
    prepared.removed = end - prepared.first;
    const EarthworkRow* before = prepared.first > 0 ? &rows_[prepared.first - 1] : nullptr;
    const EarthworkRow* after = end < rows_.size() ? &rows_[end] : nullptr;
    prepared.rows = rowsOf(figures, before, inserted, after);
    return prepared;
}

EarthworkSplice EarthworkEstimate::commit(const ProfileFigures& figures, PreparedEarthworkSplice prepared)
{
    const std::size_t begin = prepared.first;
    const std::size_t end = begin + prepared.removed;
    std::vector<EarthworkRow>& fresh = prepared.rows;
    for (std::size_t k = begin; k < std::min(end + 1, rows_.size()); ++k)
        count(rows_[k], -1);
    const auto at = rows_.begin() + std::ptrdiff_t(begin);
    if (end - begin == fresh.size()) {
        std::move(fresh.begin(), fresh.end(), at);
    } else {
        rows_.erase(at, rows_.begin() + std::ptrdiff_t(end));
        rows_.insert(rows_.begin() + std::ptrdiff_t(begin), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
    }
    const std::size_t freshEnd = begin + fresh.size();
    if (freshEnd < rows_.size()) {
        const EarthworkRow* previous = freshEnd > 0 ? &rows_[freshEnd - 1] : nullptr;
        EarthworkRow& row = rows_[freshEnd];
        setVolumes(figures, shape_, previous,
                   previous ? fastSide(figures, previous->origin, previous->chainage) : std::nullopt, row,
                   fastSide(figures, row.origin, row.chainage));
    }
    for (std::size_t k = begin; k < std::min(freshEnd + 1, rows_.size()); ++k)
        count(rows_[k], 1);

    // The station rows: those of the stretch anew, those after it moved on.
    const std::size_t first = prepared.stationFirst;
    const std::size_t removed = prepared.stationsRemoved;
    std::vector<std::size_t> freshStations;
    for (std::size_t k = begin; k < freshEnd; ++k)
        if (!rows_[k].groundPoint)
            freshStations.push_back(k);
    const auto shift = static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(end - begin);
    for (std::size_t k = first + removed; k < stationRows_.size(); ++k)
        stationRows_[k] = std::size_t(std::ptrdiff_t(stationRows_[k]) + shift);
    const auto from = stationRows_.begin() + std::ptrdiff_t(first);
    stationRows_.erase(from, from + std::ptrdiff_t(removed));
    stationRows_.insert(stationRows_.begin() + std::ptrdiff_t(first), freshStations.begin(), freshStations.end());

    decideTotals(figures);
    return {begin, end - begin, freshEnd - begin};
}

std::vector<EarthworkGap> EarthworkEstimate::gaps() const
{
    std::vector<EarthworkGap> gaps;
    for (std::size_t k = 1; k < rows_.size(); ++k) {
        const EarthworkRow& a = rows_[k - 1];
        const EarthworkRow& b = rows_[k];
        if (!b.gapBefore)
            continue;
        if (!gaps.empty() && gaps.back().to == a.station)
            gaps.back().to = b.station;
        else
            gaps.push_back({a.station, b.station});
    }
    return gaps;
}

bool EarthworkEstimate::anyGround() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const EarthworkRow& r) { return r.fillVolume.has_value(); });
}

}  // namespace talvenor
