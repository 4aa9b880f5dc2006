#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "calc/plan/centreline.h"
#include "calc/plan/clothoid.h"
#include "calc/plan/plan_layout.h"

namespace talvenor {

// Which way the route turns at an intersection point; None where it carries
// no curve (QD, ZD, a JD on a straight).
enum class Turn : std::int8_t { Left = -1, None = 0, Right = 1 };

// The value of a point that a problem is about, so that a table can mark
// the cell; Whole for the point (or, with no point, the route) as a whole.
enum class PlanField { Name, X, Y, Radius, SpiralIn, SpiralOut, Whole };

struct PlanProblem {
    int point = -1;  // index into the points; -1 for the route as a whole
    PlanField field = PlanField::Whole;
    std::string message;  // UTF-8 Chinese; names the point (QD, JD3, ZD or its typed name)
};

// What the curve at an intersection point comes to. Stations are the
// continuous distance along the route (m); angles in radians.
struct PlanCurve {
    Turn turn = Turn::None;
    double deflection = 0;  // 转角 α, never negative: `turn` says which way
    double radius = 0;      // R; 0 where there is no curve
    SpiralConstants in;     // the spiral of length Ls1 (all zero without one)
    SpiralConstants out;    // the spiral of length Ls2
    double T1 = 0, T2 = 0;  // tangent lengths, JD to ZH and JD to HZ
    double arcLength = 0;   // the circular arc Ly = R(α − β1 − β2)
    double L = 0;           // the curve Ls1 + Ly + Ls2
    double E = 0;           // external distance: JD to the circle
    double station = 0;     // 交点桩号 (QD's is the start, ZD's the end)
    // The main points ZH, HY, QZ, YH, HZ (ZY, QZ, YZ without spirals: HY is
    // ZH where Ls1 is 0, YH is HZ where Ls2 is 0); QZ is the middle of L.
    double zh = 0, hy = 0, qz = 0, yh = 0, hz = 0;
    bool hasCurve() const { return radius > 0; }
};

// The leg from point k to point k + 1.
struct PlanLeg {
    double length = 0;    // 交点间距
    double azimuth = 0;   // 方位角, clockwise from north, [0, 2π)
    double straight = 0;  // 直线长度: HZ of point k (QD: the start) to ZH of point k + 1 (ZD: the end)
};

// One element of the centreline as a LandXML CoordGeom has it.
struct PlanElement {
    enum class Kind : std::uint8_t { Line, Arc, Spiral };
    Kind kind = Kind::Line;
    PlanPoint start, end;  // with the azimuths of the route there
    double from = 0, to = 0;  // stations
    double radius = 0;        // Arc: R; Spiral: R at its curved end
    bool entering = true;     // Spiral: from the tangent into the arc (else out of it)
    Turn turn = Turn::None;   // Arc, Spiral
    double centreX = 0, centreY = 0;  // Arc
    std::size_t point = 0;    // the intersection point it belongs to (Line: the one it leads to)
};

// Problems are by the typed values; tolerances that decide them:
// Legs of this length or less have no direction: the two points are one.
inline constexpr double kCoincidentPoints = 0.001;  // m
// A deflection below half a second (which the tables print as 0°00′00″) is
// none: the route runs straight on, and takes no curve; one within half a
// second of 180° turns the route back on itself.
inline constexpr double kStraightOnAngle = 0.5 / 3600 * std::numbers::pi / 180;  // rad

// A valid route in plan with its derived curves. Immutable once built.
//
// Coordinates: tangents and circular arcs are closed forms; spirals are the
// clothoid series of clothoid.h. Every coordinate is the true geometry of the
// typed values to within 0.1 mm (far within: about a nanometre per kilometre
// of spiral, besides the doubles' rounding of coordinates up to 10⁸ m).
class HorizontalAlignment final : public Centreline {
public:
    // The route of this layout, or every problem that it has: too few points;
    // values out of range or not allowed (a curve at QD or ZD, spirals
    // without a radius, negative values); two points in one place; a route
    // that turns back on itself; a curve asked for where the route runs
    // straight on, or a turn without a curve; a deflection too small for the
    // two spirals (α < β1 + β2); curves that overlap the next (T2 + T1 of
    // the next longer than the leg between, or T1 longer than the leg from
    // QD, T2 than the leg to ZD) by more than kCurveOverlapTolerance.
    // Overlaps within it are rounding: the curves are taken as joined.
    static std::variant<HorizontalAlignment, std::vector<PlanProblem>> build(PlanLayout layout);

    const PlanLayout& layout() const { return layout_; }
    const std::vector<IntersectionPoint>& points() const { return layout_.points; }
    const std::vector<PlanCurve>& curves() const { return curves_; }
    const std::vector<PlanLeg>& legs() const { return legs_; }
    std::string pointName(std::size_t k) const { return intersectionName(layout_.points, k); }

    // The tangents, spirals and arcs in order (none of length zero).
    std::vector<PlanElement> elements() const;

    // Centreline
    double startStation() const override { return layout_.startStation; }
    double endStation() const override { return curves_.back().station; }
    PlanPoint at(double station) const override;
    std::vector<double> elementBoundaries() const override;
    double curvature(double station) const override;

private:
    friend class PlanSweep;
    HorizontalAlignment() = default;

    // One piece of the centreline between two element boundaries.
    struct Piece {
        enum class Kind : std::uint8_t { Tangent, SpiralIn, Arc, SpiralOut };
        Kind kind = Kind::Tangent;
        double from = 0, to = 0;
        std::uint32_t point = 0;  // the curve's point; a tangent: the point it leads to
    };
    std::size_t pieceAt(double station) const;
    PlanPoint evaluate(const Piece& piece, double station) const;
    double curvatureIn(const Piece& piece, double station) const;

    PlanLayout layout_;
    std::vector<PlanCurve> curves_;
    std::vector<PlanLeg> legs_;
    std::vector<Piece> pieces_;
    // Per point: the unit vector of the leg in (and out), the circle's centre.
    struct Frame {
        double inX = 0, inY = 0, outX = 0, outY = 0;
        double centreX = 0, centreY = 0;
    };
    std::vector<Frame> frames_;
};

// Evaluates stations that do not decrease in amortised constant time per
// station; gives exactly what HorizontalAlignment::at gives.
class PlanSweep {
public:
    explicit PlanSweep(const HorizontalAlignment& alignment) : alignment_(alignment) {}
    PlanPoint at(double station);

private:
    const HorizontalAlignment& alignment_;
    std::size_t piece_ = 0;
};

// The azimuth (clockwise from north, [0, 2π)) of the direction (dx north, dy east).
double azimuthOf(double dx, double dy);

}  // namespace talvenor
