#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "calc/exact_arithmetic.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor::exact {

// The quantities of a profile as rational functions of its typed values, in
// either number type: the one definition of each formula. Whether a point
// has a curve, and which way it bends, is the alignment's (decided on the
// doubles with gradesEqual); everything else is worked out here. Values are
// computed when first asked for and kept.
template <class Num>
class ProfileNumbers {
public:
    explicit ProfileNumbers(const VerticalAlignment& alignment, const GroundLine* ground = nullptr)
        : a_(alignment), ground_(ground && !ground->empty() ? ground : nullptr), points_(alignment.points().size()),
          grades_(points_.size() - 1)
    {
    }

    const VerticalAlignment& alignment() const { return a_; }
    const GroundLine* ground() const { return ground_; }  // none, or one with points
    std::size_t size() const { return points_.size(); }

    const Num& chainage(std::size_t k) const { return point(k).chainage; }
    const Num& elevation(std::size_t k) const { return point(k).elevation; }
    const Num& radius(std::size_t k) const { return point(k).radius; }

    // The grade from point j to point j + 1, a fraction.
    const Num& grade(std::size_t j) const
    {
        if (!grades_[j])
            grades_[j] = Num((elevation(j + 1) - elevation(j)) / (chainage(j + 1) - chainage(j)));
        return *grades_[j];
    }
    // The grades on either side of a point; the first grade on both sides of
    // the start, the last on both sides of the end.
    const Num& gradeIn(std::size_t k) const { return grade(k == 0 ? 0 : k - 1); }
    const Num& gradeOut(std::size_t k) const { return grade(k + 1 == size() ? size() - 2 : k); }

    bool hasCurve(std::size_t k) const { return a_.curves()[k].hasCurve(); }
    // +1 for a sag, -1 for a crest.
    long bend(std::size_t k) const { return a_.curves()[k].kind == CurveKind::Sag ? 1 : -1; }

    // T = |grade out - grade in| R / 2; zero without a curve.
    const Num& tangentLength(std::size_t k) const { return curve(k).tangent; }
    const Num& curveStart(std::size_t k) const { return curve(k).start; }
    const Num& curveEnd(std::size_t k) const { return curve(k).end; }
    // E = T^2 / 2R, positive.
    Num externalDistance(std::size_t k) const
    {
        if (!hasCurve(k))
            return whole<Num>(0);
        const Num& t = tangentLength(k);
        return Num(t * t / (whole<Num>(2) * radius(k)));
    }
    // Where the curve's slope, grade in + bend (x - start) / R, is zero.
    Num extremum(std::size_t k) const { return Num(curveStart(k) + absolute(gradeIn(k)) * radius(k)); }

    // The station a row stands for; `chainage` is its double.
    Num station(const StationOrigin& origin, double chainage) const
    {
        switch (origin.kind) {
        case StationOrigin::Kind::CurveStart: return curveStart(origin.point);
        case StationOrigin::Kind::CurveEnd: return curveEnd(origin.point);
        case StationOrigin::Kind::Extremum: return extremum(origin.point);
        case StationOrigin::Kind::Chainage: return typed<Num>(chainage);
        case StationOrigin::Kind::Decimal: break;
        }
        if constexpr (std::is_same_v<Num, Bounded>)
            return Bounded::typed(chainage);  // the double nearest to the decimal
        else
            return decimalValue(origin.mantissa, origin.exponent);
    }

    struct DesignPoint {
        Num station;           // the station itself
        Num tangentElevation;  // on the grade line of the governing point
        Num ordinate;          // 竖距: the curve's offset from it, positive in a sag
        Num elevation;         // on the design line
        Num grade;             // slope of the design line, fraction
    };

    // The design line at a station (whose double is `approx`): on the curve
    // that contains it (the earlier of two at their common end), else on the
    // grade line through the nearest point, the grade in at the point itself.
    DesignPoint at(const StationOrigin& origin, double approx) const
    {
        const Num x = station(origin, approx);
        if (origin.kind != StationOrigin::Kind::Decimal && origin.kind != StationOrigin::Kind::Chainage)
            return onCurve(origin.point, x, Num(x - chainage(origin.point)));  // its own curve
        const std::size_t hint = a_.governingPoint(approx);
        // The doubles' choice is right but for a station within their error
        // of a curve end; so the curves next to it are looked at too.
        const std::size_t first = hint > 0 ? hint - 1 : 0;
        const std::size_t last = std::min(hint + 1, size() - 1);
        for (std::size_t k = first; k <= last; ++k) {
            if (!hasCurve(k))
                continue;
            const bool atPoint = isDecimalOf(origin, approx, a_.points()[k].chainage);
            if (!atPoint && (sign(Num(x - curveStart(k))) < 0 || sign(Num(curveEnd(k) - x)) < 0))
                continue;
            return onCurve(k, x, atPoint ? whole<Num>(0) : Num(x - chainage(k)));
        }
        const bool atPoint = isDecimalOf(origin, approx, a_.points()[hint].chainage);
        const Num fromPoint = atPoint ? whole<Num>(0) : Num(x - chainage(hint));
        DesignPoint p;
        p.station = x;
        p.grade = sign(fromPoint) <= 0 ? gradeIn(hint) : gradeOut(hint);
        p.tangentElevation = Num(elevation(hint) + fromPoint * p.grade);
        p.ordinate = whole<Num>(0);
        p.elevation = p.tangentElevation;
        return p;
    }

    // The ground line's elevation at a station, linear between its points;
    // none outside them, inside a gap or without a ground line.
    std::optional<Num> groundAt(const StationOrigin& origin, double approx) const
    {
        if (!ground_)
            return std::nullopt;
        const std::vector<GroundPoint>& g = ground_->points();
        const Num x = station(origin, approx);
        // Where x is (or is not) a ground point's own chainage exactly.
        auto compare = [&](std::size_t i) {
            return isDecimalOf(origin, approx, g[i].chainage) ? 0 : sign(Num(x - typed<Num>(g[i].chainage)));
        };
        if (compare(0) < 0 || compare(g.size() - 1) > 0)
            return std::nullopt;
        // The segment the double falls in, moved by one where x is exactly
        // on the other side of one of its ends.
        const auto after = std::upper_bound(g.begin(), g.end(), approx,
                                            [](double c, const GroundPoint& p) { return c < p.chainage; });
        std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - g.begin() - 1, 0));
        if (i + 1 == g.size())
            --i;  // at or beyond the last point's double: the last segment
        const int fromStart = compare(i);
        if (fromStart == 0)
            return typed<Num>(g[i].elevation);
        if (fromStart < 0)
            --i;
        else if (const int fromEnd = compare(i + 1); fromEnd == 0)
            return typed<Num>(g[i + 1].elevation);
        else if (fromEnd > 0)
            ++i;
        if (ground_->gapAfter(i))
            return std::nullopt;  // strictly inside a stretch without ground
        const Num c0 = typed<Num>(g[i].chainage);
        const Num z0 = typed<Num>(g[i].elevation);
        const Num c1 = typed<Num>(g[i + 1].chainage);
        const Num z1 = typed<Num>(g[i + 1].elevation);
        return Num(z0 + (z1 - z0) * (x - c0) / (c1 - c0));
    }

private:
    DesignPoint onCurve(std::size_t k, const Num& x, const Num& fromPoint) const
    {
        const Num depth = Num(tangentLength(k) - absolute(fromPoint));
        DesignPoint p;
        p.station = x;
        p.tangentElevation = Num(elevation(k) + fromPoint * (sign(fromPoint) <= 0 ? gradeIn(k) : gradeOut(k)));
        p.ordinate = Num(whole<Num>(bend(k)) * depth * depth / (whole<Num>(2) * radius(k)));
        p.elevation = Num(p.tangentElevation + p.ordinate);
        p.grade = Num(gradeIn(k) + whole<Num>(bend(k)) * (x - curveStart(k)) / radius(k));
        return p;
    }

    // Whether a station is exactly the decimal a double stands for: the
    // double's own decimal is when the doubles are one; a decimal given by
    // its digits can be only when its nearest double is that one, and then
    // the digits tell.
    static bool isDecimalOf(const StationOrigin& origin, double approx, double value)
    {
        if (approx != value)
            return false;
        if (origin.kind == StationOrigin::Kind::Chainage)
            return true;
        return origin.kind == StationOrigin::Kind::Decimal && sameDecimal(origin, decimalOrigin(value));
    }

    struct Point {
        Num chainage, elevation, radius;
    };
    struct Curve {
        Num tangent, start, end;
    };

    const Point& point(std::size_t k) const
    {
        if (!points_[k]) {
            const AlignmentPoint& p = a_.points()[k];
            points_[k] = Point{typed<Num>(p.chainage), typed<Num>(p.elevation), typed<Num>(p.radius)};
        }
        return *points_[k];
    }

    const Curve& curve(std::size_t k) const
    {
        if (curves_.empty())
            curves_.resize(size());
        if (!curves_[k]) {
            Num tangent = whole<Num>(0);
            if (hasCurve(k))
                tangent = Num(absolute(Num(gradeOut(k) - gradeIn(k))) * radius(k) / whole<Num>(2));
            curves_[k] = Curve{tangent, Num(chainage(k) - tangent), Num(chainage(k) + tangent)};
        }
        return *curves_[k];
    }

    const VerticalAlignment& a_;
    const GroundLine* ground_;
    mutable std::vector<std::optional<Point>> points_;
    mutable std::vector<std::optional<Num>> grades_;
    mutable std::vector<std::optional<Curve>> curves_;
};

}  // namespace talvenor::exact
