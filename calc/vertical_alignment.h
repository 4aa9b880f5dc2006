#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calc/calc_state.h"
#include "calc/chain_breaks.h"
#include "calc/shared_vector.h"

namespace talvenor {

// One grade change point of a longitudinal profile, as the designer types it.
// The first and last points are the start and end of the profile and carry no
// curve; an interior point with radius 0 is a plain grade break.
struct AlignmentPoint {
    double chainage = 0;   // m
    double elevation = 0;  // m
    double radius = 0;     // m
    std::string remark{};  // 备注, UTF-8: the designer's note, kept with the point
    friend bool operator==(const AlignmentPoint&, const AlignmentPoint&) = default;
};

// The value of a point that a problem is about, so that a window can mark
// the cell; Whole for the point (or, with no point, the alignment) as a whole.
enum class PointField { Chainage, Elevation, Radius, Whole };

struct AlignmentProblem {
    int point = -1;  // index into the points; -1 for the alignment as a whole
    PointField field = PointField::Whole;
    std::string message;  // UTF-8 Chinese; names the point by number (from 1) and chainage
};

// Curves may overlap by rounding, not by design: by this much at most.
inline constexpr double kCurveOverlapTolerance = 0.001;  // m

// Every problem of a list of points (all of them, not just the first); empty
// for a valid alignment. Two curves may touch; an overlap of more than 1 mm
// is a problem that gives the overlap in metres.
// Stations in the messages are labelled by `stationing`.
std::vector<AlignmentProblem> validateAlignment(const std::vector<AlignmentPoint>& points,
                                                const Stationing& stationing = Stationing{});

// Two grades (fractions) this close are one grade: no curve between them.
// Grades formed from decimals that are equal (1.1 m over 110 m twice) differ
// in double arithmetic by a unit in the last place at most.
inline constexpr double kEqualGradeTolerance = 1e-12;
bool gradesEqual(double a, double b);

// The tangent length T of an interior point's curve between two grades, as
// validateAlignment and VerticalAlignment work it out: 0 between equal
// grades (and without a radius).
double curveTangentLength(const AlignmentPoint& point, double gradeIn, double gradeOut);

// The highest point of a crest or lowest point of a sag whose grade changes
// sign inside the curve.
struct CurveExtremum {
    bool high = true;  // 最高点 for a crest, 最低点 for a sag
    double chainage = 0;
    double elevation = 0;
};

// What a point's vertical curve and its neighbourhood come to, in double
// arithmetic (for the drawing and for searching); the figures shown are
// worked out exactly from the typed values (calc/exact_figures.h).
struct PointCurve {
    // Crest or Sag for an interior point with R > 0 and unequal grades
    // (gradesEqual); StraightGrade for the start, the end, a plain grade
    // break, and equal grades (no curve).
    CurveKind kind = CurveKind::StraightGrade;
    std::optional<double> gradeIn;   // fraction; none at the start point
    std::optional<double> gradeOut;  // fraction; none at the end point
    double T = 0;                    // tangent length, m
    double E = 0;                    // external distance, never negative: the kind says which way
    double L = 0;                    // curve length 2T
    double bvc = 0, bvcElevation = 0;  // curve start (s - T) and its design elevation
    double evc = 0, evcElevation = 0;  // curve end (s + T) and its design elevation
    std::optional<CurveExtremum> extremum;
    std::optional<double> gradeLength;     // 坡长: to the next point; none at the end
    std::optional<double> straightLength;  // 直坡段长: this EVC to the next BVC; none at the end
    bool hasCurve() const { return kind == CurveKind::Crest || kind == CurveKind::Sag; }
};

// A valid alignment with its derived curves. Immutable once built.
class VerticalAlignment {
public:
    // The alignment of these points, or every problem that they have.
    static std::variant<VerticalAlignment, std::vector<AlignmentProblem>> build(
        std::vector<AlignmentPoint> points);
    // The same, keeping the points shared with whoever gave them.
    static std::variant<VerticalAlignment, std::vector<AlignmentProblem>> build(
        SharedVector<AlignmentPoint> points, const Stationing& stationing = Stationing{});

    const std::vector<AlignmentPoint>& points() const { return points_; }
    const SharedVector<AlignmentPoint>& sharedPoints() const { return points_; }
    const std::vector<PointCurve>& curves() const { return curves_; }
    // Grade between point k and point k + 1, fraction.
    double grade(std::size_t k) const { return grades_[k]; }
    double startChainage() const { return points_.front().chainage; }
    double endChainage() const { return points_.back().chainage; }

    // The point whose data governs a chainage: the one whose curve contains
    // it (BVC and EVC included; the earlier of two touching curves at their
    // common end); on a tangent the nearer of the two points bounding it, the
    // earlier on a tie; before the start the start, after the end the end.
    std::size_t governingPoint(double chainage) const;

    // The one-point solver's state for a chainage, with the governing point's
    // chainage, elevation, grades in and out (the first grade on both sides of
    // the start, the last on both sides of the end) and radius (0 where the
    // point has no curve) as its inputs; its results are bit for bit what
    // `solve` gives for them.
    CalcState evaluate(double chainage) const;
    double elevationAt(double chainage) const { return evaluate(chainage).jGc; }

    // The solver's inputs for point k with a calculation chainage.
    CalcState solverInputs(std::size_t k, double chainage) const;

private:
    friend class AlignmentSweep;
    VerticalAlignment() = default;
    // The governing point, given the first point whose curve end (its own
    // chainage when it has no curve) reaches the chainage.
    std::size_t governingFrom(std::size_t firstReaching, double chainage) const;

    SharedVector<AlignmentPoint> points_;
    std::vector<double> grades_;
    std::vector<PointCurve> curves_;
    // Running maximum of the curve ends (EVC, or the chainage without a
    // curve) from the first point, and running minimum of the curve starts
    // from each point to the last: both ordered, so searchable.
    std::vector<double> reachForward_;
    std::vector<double> reachBackward_;
};

// Evaluates chainages that do not decrease in amortised constant time per
// chainage (a running governing point instead of a search each time).
// Gives exactly what VerticalAlignment::evaluate gives.
class AlignmentSweep {
public:
    explicit AlignmentSweep(const VerticalAlignment& alignment) : alignment_(alignment) {}
    CalcState evaluate(double chainage);
    // The point that governed the last chainage evaluated.
    std::size_t lastPoint() const { return last_; }

private:
    const VerticalAlignment& alignment_;
    std::size_t next_ = 0;
    std::size_t last_ = 0;
};

// The slope of the design line (a fraction) where a state was evaluated: on
// a curve the curve's own slope, zero at its high or low point; elsewhere the
// grade the solver applied.
double designGrade(const CalcState& state);

}  // namespace talvenor
