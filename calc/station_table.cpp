#include "calc/station_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "calc/exact_arithmetic.h"
#include "calc/exact_figures.h"
#include "calc/setting_rules.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

struct FeatureStation {
    double chainage = 0;
    Fixed3 figure;
    std::uint8_t features = 0;
    StationOrigin origin;
};

constexpr std::uint8_t kPointFeatures = kFeatureStart | kFeatureEnd | kFeatureGradeChangePoint;

// Every feature station of the alignment, and every chain break, in order;
// stations that print alike are one, at a point's own chainage where one of
// them is a point.
std::vector<FeatureStation> featureStations(const ProfileFigures& figures, const Stationing& stationing)
{
    const VerticalAlignment& alignment = figures.alignment();
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    std::vector<FeatureStation> all;
    all.reserve(points.size() * 4);
    auto add = [&](double chainage, std::uint8_t features, StationOrigin origin) {
        all.push_back({chainage, figures.chainage(origin, chainage), features, origin});
    };
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::uint8_t own = kFeatureGradeChangePoint;
        if (k == 0)
            own = kFeatureStart;
        else if (k + 1 == points.size())
            own = kFeatureEnd;
        add(points[k].chainage, own, StationOrigin{});
        const PointCurve& c = curves[k];
        if (!c.hasCurve())
            continue;
        const auto point = static_cast<std::uint32_t>(k);
        add(c.bvc, kFeatureCurveStart, {StationOrigin::Kind::CurveStart, 0, point, 0});
        add(c.evc, kFeatureCurveEnd, {StationOrigin::Kind::CurveEnd, 0, point, 0});
        if (c.extremum)
            add(c.extremum->chainage, c.extremum->high ? kFeatureHighPoint : kFeatureLowPoint,
                {StationOrigin::Kind::Extremum, 0, point, 0});
    }
    for (std::size_t k = 0; k < stationing.breaks().size(); ++k) {
        StationOrigin at = decimalOrigin(stationing.breakPosition(k));
        at.kind = StationOrigin::Kind::Decimal;
        all.push_back({stationing.breakChainage(k), stationing.breakPosition(k), kFeatureChainBreak, at});
    }
    std::stable_sort(all.begin(), all.end(), [](const FeatureStation& a, const FeatureStation& b) {
        return a.figure != b.figure ? a.figure < b.figure : a.chainage < b.chainage;
    });

    std::vector<FeatureStation> merged;
    merged.reserve(all.size());
    for (const FeatureStation& f : all) {
        if (!merged.empty() && merged.back().figure == f.figure) {
            FeatureStation& m = merged.back();
            if ((f.features & kPointFeatures) && !(m.features & kPointFeatures)) {
                m.chainage = f.chainage;
                m.origin = f.origin;
            }
            m.features |= f.features;
        } else {
            merged.push_back(f);
        }
    }
    return merged;
}

std::uint64_t powerOfTen(int exponent)
{
    std::uint64_t power = 1;
    for (int k = 0; k < exponent; ++k)
        power *= 10;
    return power;
}

StationOrigin normalised(StationOrigin decimal)
{
    if (decimal.mantissa == 0)
        decimal.exponent = 0;
    while (decimal.mantissa != 0 && decimal.mantissa % 10 == 0) {
        decimal.mantissa /= 10;
        ++decimal.exponent;
    }
    return decimal;
}

// The double nearest to mantissa × 10^exponent.
double nearestDouble(std::int64_t mantissa, int exponent)
{
    constexpr std::int64_t kExact = std::int64_t(1) << 53;
    if (mantissa > -kExact && mantissa < kExact && exponent >= -22 && exponent <= 22) {
        // Both operands exact, one rounding.
        const auto power = static_cast<double>(powerOfTen(exponent < 0 ? -exponent : exponent));
        return exponent < 0 ? static_cast<double>(mantissa) / power : static_cast<double>(mantissa) * power;
    }
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The multiples of the interval in a stretch of the line between chain
// breaks (a segment), as labelled stations: a multiple k × step of the
// segment is at k × step + offset along the line.
struct SegmentMultiples {
    std::int64_t first = 0;  // the multiples first × step ... last × step
    std::int64_t last = -1;
    std::int64_t offset = 0;  // thousandths: the line's distance less the label
    std::int64_t multiples() const { return last >= first ? last - first + 1 : 0; }
};

// The multiples of the interval in a table's range, segment by segment,
// and its feature stations (chain breaks among them).
struct StationGrid {
    StationOrigin step;  // the decimal the interval stands for
    std::vector<SegmentMultiples> segments;
    std::vector<FeatureStation> features;

    std::int64_t multiples() const
    {
        std::int64_t count = 0;
        for (const SegmentMultiples& m : segments)
            count += m.multiples();
        return count;
    }
};

// The multiple k × step + offset (thousandths) as a decimal; none where its
// digits would not fit a station's.
std::optional<StationOrigin> multipleOf(const StationOrigin& step, std::int64_t k, std::int64_t offset)
{
    __extension__ typedef __int128 Wide;
    const int exponent = std::min<int>(step.exponent, offset != 0 ? -3 : step.exponent);
    Wide mantissa = Wide(k) * step.mantissa;
    for (int e = step.exponent; e > exponent; --e)
        mantissa *= 10;
    Wide shifted = offset;
    for (int e = -3; e > exponent; --e)
        shifted *= 10;
    if (offset != 0)
        mantissa += shifted;
    constexpr Wide kLargest = Wide(1) << 62;
    if (mantissa >= kLargest || mantissa <= -kLargest)
        return std::nullopt;
    StationOrigin multiple;
    multiple.mantissa = static_cast<std::int64_t>(mantissa);
    multiple.exponent = static_cast<std::int16_t>(exponent);
    return multiple;
}

// Nothing for options no table can be built with: from > to, a bound or
// interval that is not finite, an interval that is not positive, or
// multiples beyond the integers a double holds exactly.
std::optional<StationGrid> stationGrid(const VerticalAlignment& alignment, const StationTableOptions& options,
                                       const Stationing& stationing)
{
    const double from = options.from.value_or(alignment.startChainage());
    const double to = options.to.value_or(alignment.endChainage());
    const double interval = options.interval;
    if (!std::isfinite(from) || !std::isfinite(to) || !(from <= to) || !std::isfinite(interval)
        || !(interval > 0))
        return std::nullopt;

    // In each segment, the multiples k × step of the decimal step the
    // interval stands for whose places lie in the range of the decimals from
    // and to stand for.
    StationGrid grid;
    grid.step = decimalOrigin(interval);
    const mpq_class stepValue = exact::decimalValue(grid.step.mantissa, grid.step.exponent);
    const mpq_class fromValue = exact::decimalValue(from);
    const mpq_class toValue = exact::decimalValue(to);
    const mpz_class kLargestQuotient = mpz_class(1) << 53;
    const mpz_class kLargestMantissa = mpz_class(1) << 62;
    for (std::size_t s = 0; s < stationing.segmentCount(); ++s) {
        mpq_class low = fromValue, high = toValue;
        if (s > 0)
            low = std::max(low, mpq_class(stationing.breakPosition(s - 1).thousandths(), 1000));
        if (s < stationing.breaks().size())
            high = std::min(high, mpq_class(stationing.breakPosition(s).thousandths(), 1000));
        if (low > high)
            continue;
        const std::int64_t offset = stationing.offsetThousandths(s);
        const mpq_class shift(offset, 1000);
        const mpq_class lowRatio = (low - shift) / stepValue;
        const mpq_class highRatio = (high - shift) / stepValue;
        mpz_class firstQuotient, lastQuotient;
        mpz_cdiv_q(firstQuotient.get_mpz_t(), lowRatio.get_num_mpz_t(), lowRatio.get_den_mpz_t());
        mpz_fdiv_q(lastQuotient.get_mpz_t(), highRatio.get_num_mpz_t(), highRatio.get_den_mpz_t());
        // Quotients beyond 2^53, and multiples whose digits would not fit the
        // station's decimal, make no table.
        if (abs(firstQuotient) >= kLargestQuotient || abs(lastQuotient) >= kLargestQuotient
            || abs(firstQuotient) * grid.step.mantissa >= kLargestMantissa
            || abs(lastQuotient) * grid.step.mantissa >= kLargestMantissa)
            return std::nullopt;
        SegmentMultiples segment;
        segment.first = static_cast<std::int64_t>(firstQuotient.get_si());
        segment.last = static_cast<std::int64_t>(lastQuotient.get_si());
        segment.offset = offset;
        if (segment.multiples() > 0
            && (!multipleOf(grid.step, segment.first, offset) || !multipleOf(grid.step, segment.last, offset)))
            return std::nullopt;
        grid.segments.push_back(segment);
    }

    const ProfileFigures figures(alignment);
    grid.features = featureStations(figures, stationing);
    std::erase_if(grid.features, [&](const FeatureStation& f) {
        return figures.compare(f.origin, f.chainage, from) < 0 || figures.compare(f.origin, f.chainage, to) > 0;
    });
    return grid;
}

// Calls visit(chainage, features, origin) for each row of the grid's table
// in order: the multiples and the feature stations merged, a multiple that
// prints as a feature station once, as the feature station; a multiple at a
// chain break (as its back or its ahead station) once, as the break.
template <typename Visit>
void forEachStation(const StationGrid& grid, Visit visit)
{
    const std::vector<FeatureStation>& features = grid.features;
    auto visitFeature = [&](const FeatureStation& f) { visit(f.chainage, f.features, f.origin); };
    std::size_t f = 0;
    std::optional<Fixed3> lastMultiple;
    for (const SegmentMultiples& segment : grid.segments) {
        for (std::int64_t k = segment.first; k <= segment.last;) {
            const StationOrigin multiple = *multipleOf(grid.step, k, segment.offset);
            const Fixed3 figure = roundedDecimal(multiple);
            if (f < features.size() && features[f].figure == figure) {
                visitFeature(features[f++]);
                ++k;
            } else if (f < features.size() && features[f].figure < figure) {
                visitFeature(features[f++]);
            } else {
                if (figure != lastMultiple && (f == 0 || features[f - 1].figure != figure))
                    visit(nearestDouble(multiple.mantissa, multiple.exponent), std::uint8_t{0}, normalised(multiple));
                lastMultiple = figure;
                ++k;
            }
        }
    }
    while (f < features.size())
        visitFeature(features[f++]);
}

std::size_t rowCount(const StationGrid& grid)
{
    std::size_t rows = 0;
    forEachStation(grid, [&rows](double, std::uint8_t, const StationOrigin&) { ++rows; });
    return rows;
}

// The shortest decimal that reads back as the double, as it was typed, in
// plain notation (0.0001, not 1e-04).
std::string shortestText(double value)
{
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
}

}  // namespace

StationOrigin decimalOrigin(double chainage)
{
    StationOrigin origin;
    if (chainage == 0 || !std::isfinite(chainage))
        return origin;
    char buffer[40];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, chainage, std::chars_format::scientific).ptr;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        origin.mantissa = origin.mantissa * 10 + (*p - '0');  // at most 17 digits
        ++count;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    origin.exponent = static_cast<std::int16_t>(exponent - (count - 1));
    if (negative)
        origin.mantissa = -origin.mantissa;
    return normalised(origin);
}

StationOrigin decimalOrigin(Fixed3 station)
{
    StationOrigin origin;
    origin.mantissa = station.thousandths();
    origin.exponent = -3;
    return normalised(origin);
}

bool sameDecimal(StationOrigin a, StationOrigin b)
{
    a = normalised(a);
    b = normalised(b);
    return a.mantissa == b.mantissa && a.exponent == b.exponent;
}

Fixed3 roundedDecimal(const StationOrigin& decimal)
{
    const std::int64_t m = decimal.mantissa;
    const std::uint64_t magnitude = m < 0 ? std::uint64_t(0) - std::uint64_t(m) : std::uint64_t(m);
    const int shift = decimal.exponent + 3;  // thousandths = mantissa × 10^shift
    std::uint64_t thousandths = 0;
    if (shift >= 0) {
        const auto limit = static_cast<std::uint64_t>(Fixed3::kMaxThousandths);
        thousandths = magnitude;
        for (int k = 0; k < shift && thousandths <= limit; ++k)
            thousandths = thousandths > limit / 10 ? limit + 1 : thousandths * 10;
        if (thousandths > limit)
            return Fixed3::overflow();
    } else if (shift >= -19) {
        const std::uint64_t divisor = powerOfTen(-shift);
        thousandths = magnitude / divisor;
        if (magnitude % divisor >= divisor - magnitude % divisor)
            ++thousandths;  // half-way and above: away from zero
    }
    const auto value = static_cast<std::int64_t>(thousandths);
    return Fixed3::fromThousandths(m < 0 ? -value : value);
}

GroundLine::GroundLine(std::vector<GroundPoint> points, std::vector<std::size_t> gapsAfter)
{
    std::vector<std::size_t> kept;
    kept.reserve(gapsAfter.size());
    for (std::size_t i : gapsAfter)
        if (i + 1 < points.size() && (kept.empty() || i > kept.back()))
            kept.push_back(i);
    points_ = std::move(points);
    if (!kept.empty())
        gapsAfter_ = std::move(kept);
}

bool GroundLine::gapAfter(std::size_t i) const
{
    return std::binary_search(gapsAfter_.begin(), gapsAfter_.end(), i);
}

std::optional<double> GroundLine::elevationAt(double chainage) const
{
    if (points_.empty() || !(chainage >= points_.front().chainage)
        || !(chainage <= points_.back().chainage))
        return std::nullopt;
    const auto after = std::upper_bound(
        points_.begin(), points_.end(), chainage,
        [](double c, const GroundPoint& p) { return c < p.chainage; });
    const GroundPoint& a = *(after - 1);
    if (a.chainage == chainage || after == points_.end())
        return a.elevation;
    if (gapAfter(std::size_t(after - 1 - points_.begin())))
        return std::nullopt;
    const GroundPoint& b = *after;
    return a.elevation + (b.elevation - a.elevation) * (chainage - a.chainage) / (b.chainage - a.chainage);
}

bool GroundLine::continuousBetween(double a, double b) const
{
    if (!elevationAt(a) || !elevationAt(b))
        return false;
    if (gapsAfter_.empty() || !(a < b))
        return true;
    // The first gap that ends after a must start at or after b.
    const auto byChainage = [](double c, const GroundPoint& p) { return c < p.chainage; };
    const auto first = std::size_t(std::upper_bound(points_.begin(), points_.end(), a, byChainage) - points_.begin());
    const auto gap = std::lower_bound(gapsAfter_.begin(), gapsAfter_.end(), first == 0 ? 0 : first - 1);
    return gap == gapsAfter_.end() || !(points_[*gap].chainage < b);
}

std::vector<GroundLine::Run> GroundLine::runs() const
{
    std::vector<Run> result;
    if (points_.empty())
        return result;
    std::size_t first = 0;
    for (std::size_t i : gapsAfter_) {
        result.push_back({first, i});
        first = i + 1;
    }
    result.push_back({first, points_.size() - 1});
    return result;
}

std::vector<std::pair<double, double>> GroundLine::gaps() const
{
    std::vector<std::pair<double, double>> result;
    result.reserve(gapsAfter_.size());
    for (std::size_t i : gapsAfter_)
        result.emplace_back(points_[i].chainage, points_[i + 1].chainage);
    return result;
}

std::string featureRemarks(std::uint8_t features)
{
    static constexpr std::array<const char*, 7> kNames = {
        "起点", "终点", "竖曲线起点", "变坡点", "竖曲线终点", "最高点", "最低点"};
    std::string text;
    for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
        if (!(features & (1u << bit)))
            continue;
        if (!text.empty())
            text += "、";
        text += kNames[bit];
    }
    return text;
}

std::size_t stationTableRowCount(const VerticalAlignment& alignment, const StationTableOptions& options,
                                 const Stationing& stationing)
{
    const std::optional<StationGrid> grid = stationGrid(alignment, options, stationing);
    if (!grid)
        return 0;
    // Past the limit the multiples alone tell that the table is refused.
    if (grid->multiples() > static_cast<std::int64_t>(kMaxStationTableRows))
        return static_cast<std::size_t>(grid->multiples());
    return rowCount(*grid);
}

std::string stationTableProblem(const VerticalAlignment& alignment, const StationTableOptions& options,
                                const Stationing& stationing)
{
    if (const std::string rule = stationIntervalRule(options.interval); !rule.empty())
        return "桩距 " + shortestText(options.interval) + " m 不可用：" + rule;
    const double start = alignment.startChainage();
    const double end = alignment.endChainage();
    const double from = options.from.value_or(start);
    const double to = options.to.value_or(end);
    const std::string range = stationing.text(from) + " 至 " + stationing.text(to);
    if (!(from <= to))
        return "起始桩号 " + stationing.text(from) + " 大于终止桩号 " + stationing.text(to);
    if (to < start || from > end)
        return "桩号范围 " + range + " 在纵断面（" + stationing.text(start) + " 至 " + stationing.text(end) + "）之外";
    const std::size_t rows = stationTableRowCount(alignment, options, stationing);
    if (rows == 0)
        return "桩号范围 " + range + " 内没有桩：其中既没有桩距 " + shortestText(options.interval)
            + " m 的整倍数，也没有特征桩";
    if (rows > kMaxStationTableRows)
        return tooManyStationRowsText();
    return {};
}

std::vector<StationRow> buildStationTable(const VerticalAlignment& alignment,
                                          const StationTableOptions& options,
                                          const GroundLine* ground, const Stationing& stationing)
{
    const std::optional<StationGrid> grid = stationGrid(alignment, options, stationing);
    if (!grid || grid->multiples() > static_cast<std::int64_t>(kMaxStationTableRows))
        return {};
    const std::size_t count = rowCount(*grid);
    if (count == 0 || count > kMaxStationTableRows)
        return {};

    std::vector<StationRow> rows;
    rows.reserve(count);
    AlignmentSweep sweep(alignment);
    forEachStation(*grid, [&](double chainage, std::uint8_t flags, const StationOrigin& origin) {
        const CalcState s = sweep.evaluate(chainage);
        StationRow row;
        row.chainage = chainage;
        row.grade = designGrade(s);
        row.tangentElevation = s.QXD;
        row.ordinate = s.EE;
        row.designElevation = s.jGc;
        if (ground)
            row.ground = ground->elevationAt(chainage);
        row.features = flags;
        row.origin = origin;
        rows.push_back(row);
    });
    return rows;
}

}  // namespace talvenor
