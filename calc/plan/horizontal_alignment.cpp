#include "calc/plan/horizontal_alignment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/angle_text.h"
#include "calc/limits.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

constexpr double kPi = std::numbers::pi;

// The turn from azimuth a to azimuth b, in (−π, π]: positive to the right.
double turnBetween(double a, double b)
{
    double d = std::fmod(b - a, 2 * kPi);
    if (d <= -kPi)
        d += 2 * kPi;
    else if (d > kPi)
        d -= 2 * kPi;
    return d;
}

std::string metres(double value) { return formatFixed3(value) + " m"; }

class Problems {
public:
    explicit Problems(const PlanLayout& layout) : points_(layout.points) {}
    void add(int point, PlanField field, const std::string& what)
    {
        const std::string prefix = point >= 0 ? intersectionName(points_, std::size_t(point)) + "：" : std::string();
        list.push_back({point, field, prefix + what});
    }
    std::vector<PlanProblem> list;

private:
    const std::vector<IntersectionPoint>& points_;
};

// Values each point must have before any geometry is worked out.
void checkValues(const PlanLayout& layout, Problems& problems)
{
    const auto& points = layout.points;
    if (points.size() < 2)
        problems.add(-1, PlanField::Whole,
                     "平面线形至少要有起点 QD 和终点 ZD 两个点，现有 " + std::to_string(points.size()) + " 个");
    if (points.size() > kMaxPlanPoints)
        problems.add(-1, PlanField::Whole, tooManyPlanPointsText());
    if (!chainageInRange(layout.startStation))
        problems.add(-1, PlanField::Whole, "起点桩号：" + chainageOutOfRangeText());
    for (std::size_t k = 0; k < points.size() && k <= kMaxPlanPoints; ++k) {
        const IntersectionPoint& p = points[k];
        const int at = static_cast<int>(k);
        if (!coordinateInRange(p.x))
            problems.add(at, PlanField::X, "X " + coordinateOutOfRangeText());
        if (!coordinateInRange(p.y))
            problems.add(at, PlanField::Y, "Y " + coordinateOutOfRangeText());
        struct Value {
            double value;
            PlanField field;
            const char* name;
            bool (*inRange)(double);
            std::string (*outOfRange)();
        };
        const Value values[] = {
            {p.radius, PlanField::Radius, "圆曲线半径 R", radiusInRange, planRadiusOutOfRangeText},
            {p.spiralIn, PlanField::SpiralIn, "缓和曲线长度 Ls1", chainageInRange, spiralLengthOutOfRangeText},
            {p.spiralOut, PlanField::SpiralOut, "缓和曲线长度 Ls2", chainageInRange, spiralLengthOutOfRangeText},
        };
        bool valid = true;
        for (const Value& v : values) {
            if (!v.inRange(v.value)) {
                problems.add(at, v.field, std::string(v.name) + "：" + v.outOfRange());
                valid = false;
            } else if (v.value < 0) {
                problems.add(at, v.field, std::string(v.name) + " 不能为负（" + metres(v.value) + "）");
                valid = false;
            }
        }
        if (!valid)
            continue;
        const bool end = k == 0 || k + 1 == points.size();
        if (end && (p.radius != 0 || p.spiralIn != 0 || p.spiralOut != 0)) {
            problems.add(at, p.radius != 0 ? PlanField::Radius : PlanField::SpiralIn,
                         std::string(k == 0 ? "起点" : "终点") + "不设曲线：R、Ls1、Ls2 应留空");
        } else if (!end && p.radius == 0 && (p.spiralIn != 0 || p.spiralOut != 0)) {
            problems.add(at, PlanField::Radius, "没有圆曲线半径 R，不能设缓和曲线（Ls1、Ls2）");
        }
    }
}

}  // namespace

double azimuthOf(double dx, double dy)
{
    const double a = std::atan2(dy, dx);
    return a < 0 ? a + 2 * kPi : a;
}

std::variant<HorizontalAlignment, std::vector<PlanProblem>> HorizontalAlignment::build(PlanLayout layout)
{
    Problems problems(layout);
    checkValues(layout, problems);
    if (!problems.list.empty())
        return std::move(problems.list);

    const std::vector<IntersectionPoint>& points = layout.points;
    const std::size_t n = points.size();
    HorizontalAlignment a;
    a.legs_.resize(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double dx = points[k + 1].x - points[k].x;
        const double dy = points[k + 1].y - points[k].y;
        PlanLeg& leg = a.legs_[k];
        leg.length = std::hypot(dx, dy);
        leg.azimuth = azimuthOf(dx, dy);
        if (leg.length <= kCoincidentPoints)
            problems.add(static_cast<int>(k), PlanField::Whole,
                         "与 " + intersectionName(points, k + 1) + " 相距 " + metres(leg.length)
                             + "，两点重合：相邻两点须分开");
    }
    if (!problems.list.empty())
        return std::move(problems.list);

    // Each intersection point's curve on its own.
    a.curves_.resize(n);
    a.frames_.resize(n);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const IntersectionPoint& p = points[k];
        const int at = static_cast<int>(k);
        const double turn = turnBetween(a.legs_[k - 1].azimuth, a.legs_[k].azimuth);
        const double alpha = std::fabs(turn);
        PlanCurve& c = a.curves_[k];
        if (kPi - alpha < kStraightOnAngle) {
            problems.add(at, PlanField::Whole, "路线在此折返（前后两段方向相反），不能以交点相连");
            continue;
        }
        if (alpha < kStraightOnAngle) {
            if (p.radius > 0)
                problems.add(at, PlanField::Radius,
                             "前后两段在一条直线上（转角 " + formatAngle(alpha)
                                 + "），不能设曲线：R、Ls1、Ls2 应留空，或删去此交点");
            continue;
        }
        if (p.radius == 0) {
            problems.add(at, PlanField::Radius, "转角 " + formatAngle(alpha) + " 处须设圆曲线半径 R");
            continue;
        }
        c.turn = turn > 0 ? Turn::Right : Turn::Left;
        c.deflection = alpha;
        c.radius = p.radius;
        c.in = spiralConstants(p.radius, p.spiralIn);
        c.out = spiralConstants(p.radius, p.spiralOut);
        const double betas = c.in.beta + c.out.beta;
        // Spirals that turn a hair more than α (by under a millimetre of
        // arc) are rounding of a design without an arc between them.
        if (p.radius * (betas - alpha) > kCurveOverlapTolerance) {
            problems.add(at, PlanField::SpiralIn,
                         "转角 " + formatAngle(alpha) + " 容不下两段缓和曲线：缓和曲线角 β1 + β2 = " + formatAngle(betas)
                             + "（R = " + metres(p.radius) + "，Ls1 = " + metres(p.spiralIn) + "，Ls2 = "
                             + metres(p.spiralOut) + "），须缩短缓和曲线或加大半径");
            continue;
        }
        c.arcLength = std::max(0.0, p.radius * (alpha - betas));
        const double d1 = p.radius + c.in.p;
        const double d2 = p.radius + c.out.p;
        const double sine = std::sin(alpha);
        const double tangentOfHalf = std::tan(alpha / 2);
        // The circle's centre lies d1 from the leg in and d2 from the leg
        // out; its foot on the leg in is t1 = (d2 − d1 cos α) / sin α before
        // the JD, on the leg out t2 = (d1 − d2 cos α) / sin α after it.
        const double t1 = d1 * tangentOfHalf + (c.out.p - c.in.p) / sine;
        const double t2 = d2 * tangentOfHalf + (c.in.p - c.out.p) / sine;
        c.T1 = t1 + c.in.q;
        c.T2 = t2 + c.out.q;
        c.L = p.spiralIn + c.arcLength + p.spiralOut;
        // E = √(t1² + d1²) − R, without the cancellation of a large R.
        c.E = c.in.p + t1 * t1 / (std::hypot(t1, d1) + d1);
        if (!(c.T1 > 0) || !(c.T2 > 0)) {
            problems.add(at, PlanField::SpiralIn, "两段缓和曲线长度相差过大，曲线无法与两侧直线相切");
            continue;
        }
        const double sign = c.turn == Turn::Right ? 1 : -1;
        Frame& f = a.frames_[k];
        f.inX = std::cos(a.legs_[k - 1].azimuth);
        f.inY = std::sin(a.legs_[k - 1].azimuth);
        f.outX = std::cos(a.legs_[k].azimuth);
        f.outY = std::sin(a.legs_[k].azimuth);
        // The normal towards the centre: the right-hand one (−y, x) of the
        // direction for a right turn (X north, Y east).
        f.centreX = p.x - t1 * f.inX - d1 * sign * f.inY;
        f.centreY = p.y - t1 * f.inY + d1 * sign * f.inX;
    }
    if (!problems.list.empty())
        return std::move(problems.list);

    // Curves that overlap the next.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const double before = a.curves_[k].T2;
        const double after = a.curves_[k + 1].T1;
        const double overlap = before + after - a.legs_[k].length;
        if (overlap <= kCurveOverlapTolerance)
            continue;
        const std::string here = intersectionName(points, k);
        const std::string next = intersectionName(points, k + 1);
        if (k == 0) {
            problems.add(int(k + 1), PlanField::Radius,
                         "曲线超出起点 " + metres(overlap) + "：切线长 T1 = " + metres(after) + " 大于起点 " + here
                             + " 至 " + next + " 的距离 " + metres(a.legs_[k].length));
        } else if (k + 2 == n) {
            problems.add(int(k), PlanField::Radius,
                         "曲线超出终点 " + metres(overlap) + "：切线长 T2 = " + metres(before) + " 大于 " + here
                             + " 至终点 " + next + " 的距离 " + metres(a.legs_[k].length));
        } else {
            problems.add(int(k), PlanField::Radius,
                         "与 " + next + " 的曲线重叠 " + metres(overlap) + "：" + here + " 的 T2 = " + metres(before)
                             + " 与 " + next + " 的 T1 = " + metres(after) + " 之和大于两交点间距 "
                             + metres(a.legs_[k].length));
        }
    }
    if (!problems.list.empty())
        return std::move(problems.list);

    // Stations, from QD on.
    PlanCurve& first = a.curves_.front();
    first.station = first.zh = first.hy = first.qz = first.yh = first.hz = layout.startStation;
    for (std::size_t k = 1; k < n; ++k) {
        PlanLeg& leg = a.legs_[k - 1];
        PlanCurve& c = a.curves_[k];
        leg.straight = std::max(0.0, leg.length - a.curves_[k - 1].T2 - c.T1);
        c.zh = a.curves_[k - 1].hz + leg.straight;
        c.station = c.zh + c.T1;
        c.hy = c.zh + c.in.length;
        c.yh = c.hy + c.arcLength;
        c.hz = c.yh + c.out.length;
        c.qz = c.zh + c.L / 2;
        a.frames_[k].inX = std::cos(leg.azimuth);
        a.frames_[k].inY = std::sin(leg.azimuth);
        if (k + 1 < n) {
            a.frames_[k].outX = std::cos(a.legs_[k].azimuth);
            a.frames_[k].outY = std::sin(a.legs_[k].azimuth);
        }
    }

    // Stations, like chainages, within the bound the tables hold to the millimetre.
    if (!chainageInRange(a.curves_.back().station)) {
        problems.add(int(n - 1), PlanField::Whole, "终点桩号 " + formatStation(a.curves_.back().station) + "："
                                                       + chainageOutOfRangeText());
        return std::move(problems.list);
    }

    // The pieces between element boundaries, none of length zero.
    for (std::size_t k = 1; k < n; ++k) {
        const auto point = static_cast<std::uint32_t>(k);
        const PlanCurve& c = a.curves_[k];
        if (c.zh > a.curves_[k - 1].hz)
            a.pieces_.push_back({Piece::Kind::Tangent, a.curves_[k - 1].hz, c.zh, point});
        if (!c.hasCurve())
            continue;
        if (c.hy > c.zh)
            a.pieces_.push_back({Piece::Kind::SpiralIn, c.zh, c.hy, point});
        if (c.yh > c.hy)
            a.pieces_.push_back({Piece::Kind::Arc, c.hy, c.yh, point});
        if (c.hz > c.yh)
            a.pieces_.push_back({Piece::Kind::SpiralOut, c.yh, c.hz, point});
    }
    a.layout_ = std::move(layout);
    return a;
}

std::size_t HorizontalAlignment::pieceAt(double station) const
{
    // The last piece that starts at or before the station: a boundary
    // belongs to the piece that starts there.
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), station,
                                        [](double s, const Piece& p) { return s < p.from; });
    return after == pieces_.begin() ? 0 : std::size_t(after - pieces_.begin() - 1);
}

PlanPoint HorizontalAlignment::evaluate(const Piece& piece, double station) const
{
    const IntersectionPoint& p = layout_.points[piece.point];
    const PlanCurve& c = curves_[piece.point];
    const Frame& f = frames_[piece.point];
    const double sign = c.turn == Turn::Left ? -1 : 1;
    PlanPoint out;
    switch (piece.kind) {
    case Piece::Kind::Tangent: {
        // Along the leg into the point, measured from the point itself.
        const double along = station - c.station;
        out.x = p.x + along * f.inX;
        out.y = p.y + along * f.inY;
        out.azimuth = legs_[piece.point - 1].azimuth;
        return out;
    }
    case Piece::Kind::SpiralIn: {
        const double l = station - c.zh;
        const ClothoidPoint s = clothoidPoint(l, c.radius * c.in.length);
        const double startX = p.x - c.T1 * f.inX;
        const double startY = p.y - c.T1 * f.inY;
        out.x = startX + s.x * f.inX - s.y * sign * f.inY;
        out.y = startY + s.x * f.inY + s.y * sign * f.inX;
        out.azimuth = legs_[piece.point - 1].azimuth + sign * l * l / (2 * c.radius * c.in.length);
        break;
    }
    case Piece::Kind::Arc: {
        const double phi = legs_[piece.point - 1].azimuth + sign * (c.in.beta + (station - c.hy) / c.radius);
        // The centre lies R along the normal towards it.
        out.x = f.centreX + c.radius * sign * std::sin(phi);
        out.y = f.centreY - c.radius * sign * std::cos(phi);
        out.azimuth = phi;
        break;
    }
    case Piece::Kind::SpiralOut: {
        // From HZ back along the spiral, in its own frame.
        const double m = c.hz - station;
        const ClothoidPoint s = clothoidPoint(m, c.radius * c.out.length);
        const double endX = p.x + c.T2 * f.outX;
        const double endY = p.y + c.T2 * f.outY;
        out.x = endX - s.x * f.outX - s.y * sign * f.outY;
        out.y = endY - s.x * f.outY + s.y * sign * f.outX;
        out.azimuth = legs_[piece.point].azimuth - sign * m * m / (2 * c.radius * c.out.length);
        break;
    }
    }
    out.azimuth = std::fmod(out.azimuth, 2 * kPi);
    if (out.azimuth < 0)
        out.azimuth += 2 * kPi;
    return out;
}

PlanPoint HorizontalAlignment::at(double station) const
{
    const double s = std::clamp(station, startStation(), endStation());
    return evaluate(pieces_[pieceAt(s)], s);
}

std::vector<double> HorizontalAlignment::elementBoundaries() const
{
    std::vector<double> boundaries;
    boundaries.reserve(pieces_.size() + 1);
    for (const Piece& p : pieces_)
        boundaries.push_back(p.from);
    boundaries.push_back(endStation());
    return boundaries;
}

double HorizontalAlignment::curvatureIn(const Piece& piece, double station) const
{
    const PlanCurve& c = curves_[piece.point];
    const double sign = c.turn == Turn::Left ? -1 : 1;
    switch (piece.kind) {
    case Piece::Kind::Tangent: return 0;
    case Piece::Kind::SpiralIn: return sign * (station - c.zh) / (c.radius * c.in.length);
    case Piece::Kind::Arc: return sign / c.radius;
    case Piece::Kind::SpiralOut: return sign * (c.hz - station) / (c.radius * c.out.length);
    }
    return 0;
}

double HorizontalAlignment::curvature(double station) const
{
    const double s = std::clamp(station, startStation(), endStation());
    return curvatureIn(pieces_[pieceAt(s)], s);
}

std::vector<PlanElement> HorizontalAlignment::elements() const
{
    std::vector<PlanElement> list;
    list.reserve(pieces_.size());
    for (const Piece& piece : pieces_) {
        const PlanCurve& c = curves_[piece.point];
        PlanElement e;
        e.start = evaluate(piece, piece.from);
        e.end = evaluate(piece, piece.to);
        e.from = piece.from;
        e.to = piece.to;
        e.point = piece.point;
        switch (piece.kind) {
        case Piece::Kind::Tangent: e.kind = PlanElement::Kind::Line; break;
        case Piece::Kind::Arc:
            e.kind = PlanElement::Kind::Arc;
            e.centreX = frames_[piece.point].centreX;
            e.centreY = frames_[piece.point].centreY;
            break;
        case Piece::Kind::SpiralIn:
        case Piece::Kind::SpiralOut:
            e.kind = PlanElement::Kind::Spiral;
            e.entering = piece.kind == Piece::Kind::SpiralIn;
            break;
        }
        if (e.kind != PlanElement::Kind::Line) {
            e.radius = c.radius;
            e.turn = c.turn;
        }
        list.push_back(e);
    }
    return list;
}

PlanPoint PlanSweep::at(double station)
{
    const HorizontalAlignment& a = alignment_;
    const double s = std::clamp(station, a.startStation(), a.endStation());
    if (piece_ >= a.pieces_.size() || a.pieces_[piece_].from > s)
        piece_ = a.pieceAt(s);
    while (piece_ + 1 < a.pieces_.size() && a.pieces_[piece_ + 1].from <= s)
        ++piece_;
    return a.evaluate(a.pieces_[piece_], s);
}

}  // namespace talvenor
