#pragma once

#include <memory>
#include <optional>
#include <string>

#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The figures of a station as its row shows them.
struct StationFigures {
    Fixed3 chainage;
    Fixed3 gradePercent;      // 纵坡(%): the slope of the design line
    Fixed3 tangentElevation;  // 切线高程
    Fixed3 ordinate;          // 竖距: positive in a sag, negative on a crest
    Fixed3 designElevation;   // 设计高程
    std::optional<Fixed3> ground;      // 地面高程 where the ground line covers the station
    std::optional<Fixed3> fillHeight;  // 填高: the design line above the ground (0 when on it)
    std::optional<Fixed3> cutDepth;    // 挖深: the ground above the design line (0 when on it)
};

// The figures of a point's row in the curve table; the curve's own are zero
// where the point has no curve.
struct CurveFigures {
    Fixed3 tangentLength;     // T
    Fixed3 externalDistance;  // E, positive: the kind says which way
    Fixed3 curveLength;       // L = 2T
    Fixed3 curveStart, curveStartElevation;
    Fixed3 curveEnd, curveEndElevation;
    std::optional<Fixed3> gradeInPercent, gradeOutPercent;  // none at the start and at the end
    std::optional<Fixed3> gradeLength, straightLength;      // none at the end
};

// Every figure of a profile is the exact decimal result of the typed values,
// rounded half away from zero to thousandths.
//
// What "the typed values" are: a point keeps doubles, and a decimal typed
// with at most 15 significant digits is exactly the shortest decimal that
// reads back as its double, so that decimal (std::to_chars) is taken as the
// value typed: 1999.9995 is K2+000.000. Grades, T, E, L, the curve ends and
// high or low points, elevations on the curves, the ground line between its
// points, fill and cut are all rational functions of those decimals.
//
// Each figure is worked out first in double arithmetic with a rigorous bound
// on its error; only where the bound reaches a half-thousandth is it decided
// in exact rational arithmetic (GMP). Exact values worked out are kept, so
// this is for one thread at a time; it refers to the alignment and ground
// line it was made with, which must outlive it.
class ProfileFigures {
public:
    explicit ProfileFigures(const VerticalAlignment& alignment, const GroundLine* ground = nullptr);
    // One that keeps the alignment alive and has its own copy of the ground line.
    ProfileFigures(std::shared_ptr<const VerticalAlignment> alignment, GroundLine ground);
    ~ProfileFigures();
    ProfileFigures(const ProfileFigures&) = delete;
    ProfileFigures& operator=(const ProfileFigures&) = delete;

    const VerticalAlignment& alignment() const;
    bool hasGround() const;

    // A station given by what it is and its double.
    StationFigures station(const StationOrigin& origin, double chainage) const;
    StationFigures station(const StationRow& row) const { return station(row.origin, row.chainage); }
    // Only the station's own figure.
    Fixed3 chainage(const StationOrigin& origin, double chainage) const;
    // The sign of the station minus the decimal `value` stands for.
    int compare(const StationOrigin& origin, double chainage, double value) const;
    // Worked out once and kept.
    CurveFigures curve(std::size_t point) const;
    // Takes over the curve figures `earlier` has worked out for points whose
    // figures rest on nothing that changed: the point, the one before it and
    // the two after it, the same in both and at the same places. A drag
    // changes a few points of thousands; their neighbours' figures need not
    // be decided again.
    void takeCurvesFrom(const ProfileFigures& earlier);

    // The numbers the figures are worked out from (calc/profile_figures_numbers.h),
    // for the engine's own exact work beside the tables.
    struct Numbers;
    const Numbers& numbers() const { return *numbers_; }

private:
    CurveFigures workOutCurve(std::size_t point) const;

    std::unique_ptr<Numbers> numbers_;
};

// Plain decimals for files that take them (LandXML): at most `decimals`
// decimals, rounded half away from zero, without trailing zeros or a point
// for a whole number (280, 163.32, -0.5). The value is the decimal a double
// stands for, or the exact difference of two such decimals.
std::string decimalText(double value, int decimals);
std::string differenceText(double to, double from, int decimals);
// The length L = R |Δg| of the curve at `at` between the grades from
// `before` and to `after`, exactly, as decimalText writes it; none where the
// point takes no curve (no radius, or grades equal by gradesEqual).
std::optional<std::string> curveLengthText(const AlignmentPoint& before, const AlignmentPoint& at,
                                           const AlignmentPoint& after, int decimals);

}  // namespace talvenor
