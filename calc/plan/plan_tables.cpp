#include "calc/plan/plan_tables.h"

#include <algorithm>
#include <cmath>

#include "calc/angle_text.h"
#include "calc/station_table.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

ReportCell figure(double value) { return roundedDecimal(value); }
ReportCell none() { return std::monostate{}; }

enum CurveColumn {
    Name, JdStation, X, Y, TurnLeft, TurnRight, Radius, Ls1, Ls2, A1, A2, T1, T2, CurveLength, External,
    Correction, ZH, HY, QZ, YH, HZ, Straight, LegLength, Azimuth, kCurveColumns
};

ReportCell curveCell(const HorizontalAlignment& a, const Stationing& stationing, std::size_t k, int column)
{
    auto station = [&stationing](double value) -> ReportCell { return stationing.text(value); };
    const IntersectionPoint& p = a.points()[k];
    const PlanCurve& c = a.curves()[k];
    const bool last = k + 1 == a.points().size();
    switch (column) {
    case Name: return a.pointName(k);
    case JdStation: return station(c.station);
    case X: return figure(p.x);
    case Y: return figure(p.y);
    case Straight: return last ? none() : figure(a.legs()[k].straight);
    case LegLength: return last ? none() : figure(a.legs()[k].length);
    case Azimuth: return last ? none() : ReportCell(formatAzimuth(a.legs()[k].azimuth));
    default: break;
    }
    if (!c.hasCurve())
        return none();
    switch (column) {
    case TurnLeft: return c.turn == Turn::Left ? ReportCell(formatAngle(c.deflection)) : none();
    case TurnRight: return c.turn == Turn::Right ? ReportCell(formatAngle(c.deflection)) : none();
    case Radius: return figure(c.radius);
    case Ls1: return figure(c.in.length);
    case Ls2: return figure(c.out.length);
    case A1: return c.in.length > 0 ? figure(c.in.A) : none();
    case A2: return c.out.length > 0 ? figure(c.out.A) : none();
    case T1: return figure(c.T1);
    case T2: return figure(c.T2);
    case CurveLength: return figure(c.L);
    case External: return figure(c.E);
    case Correction: return figure(c.T1 + c.T2 - c.L);
    case ZH: return station(c.zh);
    case HY: return c.in.length > 0 ? station(c.hy) : none();
    case QZ: return station(c.qz);
    case YH: return c.out.length > 0 ? station(c.yh) : none();
    case HZ: return station(c.hz);
    default: return none();
    }
}

void join(std::string& text, const std::string& more)
{
    if (!text.empty())
        text += "、";
    text += more;
}

// The double nearest to k × step, or nothing where k × step has more digits
// than a double holds exactly or an exponent beyond the exact powers of ten.
std::optional<double> multiple(std::int64_t k, StationOrigin step)
{
    constexpr std::int64_t kExact = std::int64_t(1) << 53;
    if (step.exponent < -22 || step.exponent > 22 || std::llabs(k) >= kExact / std::max<std::int64_t>(1, std::llabs(step.mantissa)))
        return std::nullopt;
    double power = 1;
    for (int e = 0; e < std::abs(step.exponent); ++e)
        power *= 10;
    const auto digits = static_cast<double>(k * step.mantissa);
    return step.exponent < 0 ? digits / power : digits * power;
}

Fixed3 printedMultiple(std::int64_t k, StationOrigin step)
{
    step.mantissa *= k;
    return roundedDecimal(step);
}

}  // namespace

// A station with a row of its own: a main point, an extra station or a
// chain break, at its place among the rows of its segment.
struct CoordinateTable::Feature {
    double station = 0;
    Fixed3 figure;  // continuous, as printed
    std::string remark;
    std::size_t row = 0;        // within its segment
    std::size_t absorbed = 0;   // multiples it and the features before it in its segment stand for
};

// The rows between two chain breaks: the labelled multiples first × step …
// last × step there and the features, from row `firstRow` of the table.
struct CoordinateTable::Segment {
    std::size_t index = 0;  // of the stationing
    StationOrigin step;
    std::int64_t offset = 0;  // thousandths: continuous less labelled
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::vector<Feature> features;
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    std::int64_t multiples() const { return last >= first ? last - first + 1 : 0; }
    Fixed3 figure(std::int64_t k) const
    {
        return Fixed3::fromThousandths(printedMultiple(k, step).thousandths() + offset);
    }
};

struct CoordinateTable::Segments {
    std::vector<Segment> list;
};

namespace {

using Segment = CoordinateTable::Segment;
using Feature = CoordinateTable::Feature;

std::vector<std::pair<double, std::string>> mainPoints(const HorizontalAlignment& a)
{
    std::vector<std::pair<double, std::string>> all;
    all.emplace_back(a.startStation(), "起点");
    for (std::size_t k = 1; k + 1 < a.points().size(); ++k) {
        const PlanCurve& c = a.curves()[k];
        if (!c.hasCurve())
            continue;
        const std::string name = a.pointName(k) + " ";
        const bool in = c.in.length > 0;
        const bool out = c.out.length > 0;
        all.emplace_back(c.zh, name + (in ? "ZH" : "ZY"));
        if (in)
            all.emplace_back(c.hy, name + "HY");
        all.emplace_back(c.qz, name + "QZ");
        if (out)
            all.emplace_back(c.yh, name + "YH");
        all.emplace_back(c.hz, name + (out ? "HZ" : "YZ"));
    }
    all.emplace_back(a.endStation(), "终点");
    return all;
}

// The labelled multiples of a segment within the labelled range [from, to]
// (above `from` only where `fromOpen`): first and last, or nothing where
// the range holds more multiples than a table or than doubles count.
bool placeMultiples(Segment& g, double from, double to, bool fromOpen, double interval)
{
    const double firstGuess = std::ceil(from / interval);
    const double lastGuess = std::floor(to / interval);
    constexpr double kLargest = 0x1p52;
    if (!(std::fabs(firstGuess) < kLargest) || !(std::fabs(lastGuess) < kLargest))
        return false;
    g.first = static_cast<std::int64_t>(firstGuess);
    g.last = static_cast<std::int64_t>(lastGuess);
    // The guesses may be one off by the division's rounding.
    for (std::int64_t* k : {&g.first, &g.last}) {
        if (!multiple(*k - 1, g.step) || !multiple(*k + 1, g.step))
            return false;
    }
    auto below = [&](double m) { return fromOpen ? m <= from : m < from; };
    if (!below(*multiple(g.first - 1, g.step)))
        --g.first;
    else if (below(*multiple(g.first, g.step)))
        ++g.first;
    if (*multiple(g.last + 1, g.step) <= to)
        ++g.last;
    else if (*multiple(g.last, g.step) > to)
        --g.last;
    return true;
}

// The first multiple of the segment that prints at or after `figure`.
std::int64_t firstMultipleFrom(const Segment& g, Fixed3 figure)
{
    std::int64_t lo = g.first, hi = g.last + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (g.figure(mid) < figure)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The features' rows among the multiples, and the segment's row count.
void placeFeatures(Segment& g)
{
    std::stable_sort(g.features.begin(), g.features.end(), [](const Feature& x, const Feature& y) {
        return x.figure != y.figure ? x.figure < y.figure : x.station < y.station;
    });
    std::vector<Feature> merged;
    merged.reserve(g.features.size());
    for (Feature& f : g.features) {
        if (!merged.empty() && merged.back().figure == f.figure)
            join(merged.back().remark, f.remark);
        else
            merged.push_back(std::move(f));
    }
    std::size_t absorbed = 0;
    for (std::size_t f = 0; f < merged.size(); ++f) {
        const std::int64_t k = firstMultipleFrom(g, merged[f].figure);
        const auto before = static_cast<std::size_t>(k - g.first);
        merged[f].row = f + before - absorbed;
        if (k <= g.last && g.figure(k) == merged[f].figure)
            ++absorbed;
        merged[f].absorbed = absorbed;
    }
    g.features = std::move(merged);
    g.rows = static_cast<std::size_t>(g.multiples()) - absorbed + g.features.size();
}

}  // namespace

CoordinateTable::CoordinateTable(std::shared_ptr<const HorizontalAlignment> alignment, CoordinateTableOptions options)
    : alignment_(std::move(alignment)), stationing_(std::move(options.stationing))
{
    const HorizontalAlignment& a = *alignment_;
    const double from = options.from.value_or(a.startStation());
    const double to = options.to.value_or(a.endStation());
    const double interval = options.interval;
    if (!std::isfinite(from) || !std::isfinite(to) || !(from <= to) || !std::isfinite(interval) || !(interval > 0))
        return;
    auto owned = std::make_shared<Segments>();
    std::vector<Segment>& segments = owned->list;
    const StationOrigin step = decimalOrigin(interval);
    const std::size_t breaks = stationing_.breaks().size();
    std::int64_t multiples = 0;
    for (std::size_t s = 0; s < stationing_.segmentCount(); ++s) {
        // Segment s runs from just after break s - 1 to break s.
        const double start = s == 0 ? from : std::max(from, stationing_.breakChainage(s - 1));
        const double end = s == breaks ? to : std::min(to, stationing_.breakChainage(s));
        if (!(start <= end) || (s > 0 && end <= stationing_.breakChainage(s - 1)))
            continue;
        Segment g;
        g.index = s;
        g.step = step;
        g.offset = stationing_.offsetThousandths(s);
        // From a break its ahead face (labelledOf gives its back face), past it.
        const bool open = s > 0 && start == stationing_.breakChainage(s - 1);
        const double labelledStart = open ? stationing_.breaks()[s - 1].ahead : stationing_.labelledOf(start);
        if (!placeMultiples(g, labelledStart, stationing_.labelledOf(end), open, interval))
            return;
        multiples += g.multiples();
        segments.push_back(std::move(g));
    }
    if (multiples > static_cast<std::int64_t>(kMaxStationTableRows)) {
        count_ = static_cast<std::size_t>(multiples);
        return;
    }

    auto add = [&](double at, std::string remark) {
        if (!(at >= from && at <= to))
            return;
        const Fixed3 figure = roundedDecimal(at);
        const std::size_t s = stationing_.segmentOf(figure);
        auto g = std::find_if(segments.begin(), segments.end(), [s](const Segment& x) { return x.index == s; });
        if (g != segments.end())
            g->features.push_back({at, figure, std::move(remark), 0, 0});
    };
    for (auto& [at, remark] : mainPoints(a))
        add(at, std::move(remark));
    for (ExtraStation& e : options.extra)
        add(e.station, std::move(e.name));
    for (std::size_t k = 0; k < breaks; ++k)
        add(stationing_.breakChainage(k), stationing_.breakText(k) + " " + stationing_.breakRemark(k));

    for (Segment& g : segments) {
        placeFeatures(g);
        g.firstRow = count_;
        count_ += g.rows;
    }
    segments_ = std::move(owned);
}

CoordinateTable::Place CoordinateTable::place(std::size_t row) const
{
    const std::vector<Segment>& segments = segments_->list;
    const auto g = std::prev(std::upper_bound(segments.begin(), segments.end(), row,
                                              [](std::size_t r, const Segment& s) { return r < s.firstRow; }));
    const std::size_t i = row - g->firstRow;
    const auto f = std::lower_bound(g->features.begin(), g->features.end(), i,
                                    [](const Feature& x, std::size_t r) { return x.row < r; });
    if (f != g->features.end() && f->row == i)
        return {&*g, &*f, 0};
    const auto before = static_cast<std::size_t>(f - g->features.begin());
    const std::size_t absorbed = before == 0 ? 0 : g->features[before - 1].absorbed;
    return {&*g, nullptr, g->first + static_cast<std::int64_t>(i - before + absorbed)};
}

double CoordinateTable::station(std::size_t row) const
{
    const Place p = place(row);
    if (p.feature)
        return p.feature->station;
    return stationing_.continuousOf(*multiple(p.multiple, p.segment->step), p.segment->index);
}

const std::string& CoordinateTable::remark(std::size_t row) const
{
    static const std::string none;
    const Place p = place(row);
    return p.feature ? p.feature->remark : none;
}

CoordinateRow CoordinateTable::row(std::size_t k) const
{
    CoordinateRow r;
    r.station = station(k);
    r.point = alignment_->at(r.station);
    r.remark = remark(k);
    return r;
}

std::vector<CoordinateRow> CoordinateTable::rows(std::size_t first, std::size_t last) const
{
    std::vector<CoordinateRow> rows;
    last = std::min(last, size());
    if (first >= last)
        return rows;
    rows.reserve(last - first);
    PlanSweep sweep(*alignment_);
    for (std::size_t k = first; k < last; ++k) {
        CoordinateRow& r = rows.emplace_back();
        const Place p = place(k);
        if (p.feature) {
            r.station = p.feature->station;
            r.remark = p.feature->remark;
        } else {
            r.station = stationing_.continuousOf(*multiple(p.multiple, p.segment->step), p.segment->index);
        }
        r.point = sweep.at(r.station);
    }
    return rows;
}

namespace {

std::shared_ptr<const HorizontalAlignment> borrowed(const HorizontalAlignment& alignment)
{
    return std::shared_ptr<const HorizontalAlignment>(std::shared_ptr<void>(), &alignment);
}

void fillCoordinateRow(const CoordinateRow& row, const Stationing& stationing, std::vector<ReportCell>& cells)
{
    cells.resize(5);
    cells[0].emplace<std::string>(stationing.text(row.station));
    cells[1] = roundedDecimal(row.point.x);
    cells[2] = roundedDecimal(row.point.y);
    cells[3].emplace<std::string>(formatAzimuth(row.point.azimuth));
    if (row.remark.empty())
        cells[4] = std::monostate{};
    else
        cells[4].emplace<std::string>(row.remark);
}

ReportTable madeTable(const ReportRows& source)
{
    ReportTable table;
    table.header = source.header;
    table.rows.resize(source.count);
    for (std::size_t k = 0; k < source.count; ++k)
        source.fill(k, table.rows[k]);
    return table;
}

}  // namespace

const std::vector<std::string>& planCurveTableHeader()
{
    static const std::vector<std::string> header = {
        "交点号", "交点桩号", "X", "Y", "转角（左）", "转角（右）", "半径R", "缓和曲线Ls1", "缓和曲线Ls2",
        "参数A1", "参数A2", "切线长T1", "切线长T2", "曲线长L", "外距E", "校正值J", "ZH（ZY）", "HY", "QZ", "YH",
        "HZ（YZ）", "直线长度", "交点间距", "方位角"};
    return header;
}

ReportTable planCurveTableReport(const HorizontalAlignment& alignment, const Stationing& stationing)
{
    ReportTable table;
    table.header = planCurveTableHeader();
    table.rows.reserve(alignment.points().size());
    for (std::size_t k = 0; k < alignment.points().size(); ++k) {
        std::vector<ReportCell>& row = table.rows.emplace_back();
        row.reserve(kCurveColumns);
        for (int column = 0; column < kCurveColumns; ++column)
            row.push_back(curveCell(alignment, stationing, k, column));
    }
    return table;
}

std::size_t coordinateTableRowCount(const HorizontalAlignment& alignment, const CoordinateTableOptions& options)
{
    return CoordinateTable(borrowed(alignment), options).rowsAsked();
}

std::vector<CoordinateRow> buildCoordinateTable(const HorizontalAlignment& alignment,
                                                const CoordinateTableOptions& options)
{
    const CoordinateTable table(borrowed(alignment), options);
    return table.rows(0, table.size());
}

const std::vector<std::string>& coordinateTableHeader()
{
    static const std::vector<std::string> header = {"桩号", "X", "Y", "方位角", "备注"};
    return header;
}

ReportRows coordinateTableRows(const std::vector<CoordinateRow>& rows, const Stationing& stationing)
{
    ReportRows table;
    table.header = coordinateTableHeader();
    table.count = rows.size();
    table.fill = [&rows, &stationing](std::size_t k, std::vector<ReportCell>& cells) {
        fillCoordinateRow(rows[k], stationing, cells);
    };
    return table;
}

ReportRows coordinateTableRows(const CoordinateTable& table)
{
    ReportRows rows;
    rows.header = coordinateTableHeader();
    rows.count = table.size();
    rows.fill = [&table](std::size_t k, std::vector<ReportCell>& cells) {
        fillCoordinateRow(table.row(k), table.stationing(), cells);
    };
    return rows;
}

ReportTable coordinateTableReport(const std::vector<CoordinateRow>& rows, const Stationing& stationing)
{
    return madeTable(coordinateTableRows(rows, stationing));
}

ReportTable coordinateTableReport(const CoordinateTable& table)
{
    ReportTable made;
    made.header = coordinateTableHeader();
    made.rows.resize(table.size());
    const std::vector<CoordinateRow> rows = table.rows(0, table.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        fillCoordinateRow(rows[k], table.stationing(), made.rows[k]);
    return made;
}

}  // namespace talvenor
