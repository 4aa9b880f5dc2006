#include "calc/plan/plan_tables.h"

#include <algorithm>
#include <cmath>

#include "calc/angle_text.h"
#include "calc/station_table.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

ReportCell figure(double value) { return roundedDecimal(value); }
ReportCell station(double value) { return formatStation(value); }
ReportCell none() { return std::monostate{}; }

enum CurveColumn {
    Name, JdStation, X, Y, TurnLeft, TurnRight, Radius, Ls1, Ls2, A1, A2, T1, T2, CurveLength, External,
    Correction, ZH, HY, QZ, YH, HZ, Straight, LegLength, Azimuth, kCurveColumns
};

ReportCell curveCell(const HorizontalAlignment& a, std::size_t k, int column)
{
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

// A station with a row of its own: a main point or an extra station.
struct Feature {
    double station = 0;
    Fixed3 figure;
    std::string remark;
};

void join(std::string& text, const std::string& more)
{
    if (!text.empty())
        text += "、";
    text += more;
}

std::vector<Feature> features(const HorizontalAlignment& a, const CoordinateTableOptions& options, double from,
                              double to)
{
    std::vector<Feature> all;
    auto add = [&](double at, std::string remark) {
        if (at >= from && at <= to)
            all.push_back({at, roundedDecimal(at), std::move(remark)});
    };
    add(a.startStation(), "起点");
    for (std::size_t k = 1; k + 1 < a.points().size(); ++k) {
        const PlanCurve& c = a.curves()[k];
        if (!c.hasCurve())
            continue;
        const std::string name = a.pointName(k) + " ";
        const bool in = c.in.length > 0;
        const bool out = c.out.length > 0;
        add(c.zh, name + (in ? "ZH" : "ZY"));
        if (in)
            add(c.hy, name + "HY");
        add(c.qz, name + "QZ");
        if (out)
            add(c.yh, name + "YH");
        add(c.hz, name + (out ? "HZ" : "YZ"));
    }
    add(a.endStation(), "终点");
    for (const ExtraStation& e : options.extra)
        add(e.station, e.name);
    std::stable_sort(all.begin(), all.end(), [](const Feature& x, const Feature& y) {
        return x.figure != y.figure ? x.figure < y.figure : x.station < y.station;
    });
    std::vector<Feature> merged;
    merged.reserve(all.size());
    for (Feature& f : all) {
        if (!merged.empty() && merged.back().figure == f.figure)
            join(merged.back().remark, f.remark);
        else
            merged.push_back(std::move(f));
    }
    return merged;
}

// The multiples first × step … last × step of the decimal the interval
// stands for that lie in [from, to], and the features there.
struct Grid {
    StationOrigin step;
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::vector<Feature> features;
    std::int64_t multiples() const { return last >= first ? last - first + 1 : 0; }
};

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

std::optional<Grid> grid(const HorizontalAlignment& a, const CoordinateTableOptions& options)
{
    const double from = options.from.value_or(a.startStation());
    const double to = options.to.value_or(a.endStation());
    const double interval = options.interval;
    if (!std::isfinite(from) || !std::isfinite(to) || !(from <= to) || !std::isfinite(interval) || !(interval > 0))
        return std::nullopt;
    Grid g;
    g.step = decimalOrigin(interval);
    const double firstGuess = std::ceil(from / interval);
    const double lastGuess = std::floor(to / interval);
    constexpr double kLargest = 0x1p52;
    if (!(std::fabs(firstGuess) < kLargest) || !(std::fabs(lastGuess) < kLargest))
        return std::nullopt;
    g.first = static_cast<std::int64_t>(firstGuess);
    g.last = static_cast<std::int64_t>(lastGuess);
    // The guesses may be one off by the division's rounding.
    for (std::int64_t* k : {&g.first, &g.last}) {
        if (!multiple(*k - 1, g.step) || !multiple(*k + 1, g.step))
            return std::nullopt;
    }
    if (*multiple(g.first - 1, g.step) >= from)
        --g.first;
    else if (*multiple(g.first, g.step) < from)
        ++g.first;
    if (*multiple(g.last + 1, g.step) <= to)
        ++g.last;
    else if (*multiple(g.last, g.step) > to)
        --g.last;
    if (g.multiples() <= static_cast<std::int64_t>(kMaxStationTableRows))
        g.features = features(a, options, from, to);
    return g;
}

// Calls visit(station, feature or nullptr) for each row in order.
template <typename Visit>
void forEachRow(const Grid& g, Visit visit)
{
    std::size_t f = 0;
    std::int64_t k = g.first;
    while (k <= g.last || f < g.features.size()) {
        if (k > g.last) {
            visit(g.features[f].station, &g.features[f]);
            ++f;
            continue;
        }
        StationOrigin decimal = g.step;
        decimal.mantissa = k * g.step.mantissa;
        const Fixed3 printed = roundedDecimal(decimal);
        if (f < g.features.size() && g.features[f].figure <= printed) {
            if (g.features[f].figure == printed)
                ++k;
            visit(g.features[f].station, &g.features[f]);
            ++f;
        } else {
            visit(*multiple(k, g.step), static_cast<const Feature*>(nullptr));
            ++k;
        }
    }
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

ReportTable planCurveTableReport(const HorizontalAlignment& alignment)
{
    ReportTable table;
    table.header = planCurveTableHeader();
    table.rows.reserve(alignment.points().size());
    for (std::size_t k = 0; k < alignment.points().size(); ++k) {
        std::vector<ReportCell>& row = table.rows.emplace_back();
        row.reserve(kCurveColumns);
        for (int column = 0; column < kCurveColumns; ++column)
            row.push_back(curveCell(alignment, k, column));
    }
    return table;
}

std::size_t coordinateTableRowCount(const HorizontalAlignment& alignment, const CoordinateTableOptions& options)
{
    const std::optional<Grid> g = grid(alignment, options);
    if (!g)
        return 0;
    if (g->multiples() > static_cast<std::int64_t>(kMaxStationTableRows))
        return static_cast<std::size_t>(g->multiples());
    std::size_t rows = 0;
    forEachRow(*g, [&rows](double, const Feature*) { ++rows; });
    return rows;
}

std::vector<CoordinateRow> buildCoordinateTable(const HorizontalAlignment& alignment,
                                                const CoordinateTableOptions& options)
{
    const std::optional<Grid> g = grid(alignment, options);
    if (!g || g->multiples() > static_cast<std::int64_t>(kMaxStationTableRows))
        return {};
    std::size_t count = 0;
    forEachRow(*g, [&count](double, const Feature*) { ++count; });
    if (count > kMaxStationTableRows)
        return {};
    std::vector<CoordinateRow> rows;
    rows.reserve(count);
    PlanSweep sweep(alignment);
    forEachRow(*g, [&](double at, const Feature* f) {
        CoordinateRow& row = rows.emplace_back();
        row.station = at;
        row.point = sweep.at(at);
        if (f)
            row.remark = f->remark;
    });
    return rows;
}

const std::vector<std::string>& coordinateTableHeader()
{
    static const std::vector<std::string> header = {"桩号", "X", "Y", "方位角", "备注"};
    return header;
}

ReportRows coordinateTableRows(const std::vector<CoordinateRow>& rows)
{
    ReportRows table;
    table.header = coordinateTableHeader();
    table.count = rows.size();
    table.fill = [&rows](std::size_t k, std::vector<ReportCell>& cells) {
        const CoordinateRow& row = rows[k];
        cells.resize(5);
        cells[0].emplace<std::string>(formatStation(row.station));
        cells[1] = roundedDecimal(row.point.x);
        cells[2] = roundedDecimal(row.point.y);
        cells[3].emplace<std::string>(formatAzimuth(row.point.azimuth));
        if (row.remark.empty())
            cells[4] = std::monostate{};
        else
            cells[4].emplace<std::string>(row.remark);
    };
    return table;
}

ReportTable coordinateTableReport(const std::vector<CoordinateRow>& rows)
{
    const ReportRows source = coordinateTableRows(rows);
    ReportTable table;
    table.header = source.header;
    table.rows.resize(source.count);
    for (std::size_t k = 0; k < source.count; ++k)
        source.fill(k, table.rows[k]);
    return table;
}

}  // namespace talvenor
