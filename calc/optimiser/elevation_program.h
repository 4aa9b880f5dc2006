#pragma once

#include <functional>
#include <vector>

#include "calc/optimiser/earthwork_model.h"
#include "calc/optimiser/grade_line_problem.h"
#include "calc/optimiser/haul_network.h"
#include "calc/optimiser/linear_program.h"

namespace talvenor::optimiser {

// Grade change points at fixed chainages, each interior one with a vertical
// curve of fixed tangent length T (0 at the ends): the design elevation at
// any chainage is then linear in the points' elevations (a curve of tangent
// length T and grade change Δg has the ordinate Δg (T - u)² / 4T at u from
// its point), and its radius 2T/|Δg| keeps the minimum exactly where |Δg| is
// at most 2T/R.
struct CurveLayout {
    std::vector<double> chainage;  // grade change points, start and end included
    std::vector<double> tangent;   // T per point, m
};

// The design elevation at a chainage as terms of the points' elevations.
std::vector<Term> designTerms(const CurveLayout& layout, double chainage, bool withCurves = true);

// The linear program over the points' elevations: the earthwork of the
// model (volumes bounded below by tangent planes of the areas' convex volume
// bounds, added where the solution needs them), the haul network, and the
// rules a linear constraint can hold: the maximum grade of each grade at its
// length, the least radius of each curve, the levels of the controls and the
// pinned points. A search programme keeps margins for the rounding that
// follows (a grade step off the steepest grade, `levelMargin` off each
// level); a bound programme keeps none, and its optimum is a lower bound of
// the cost of every profile with this layout that keeps those rules.
class ElevationProgram {
public:
    enum class Kind { Search, Bound };
    ElevationProgram(const Problem& problem, const EarthworkModel& model, CurveLayout layout, Kind kind,
                     double levelMargin);

    const CurveLayout& layout() const { return layout_; }
    // Extra constraints a repair adds: the grade of segment k within [lower,
    // upper] (fractions); the design line at a chainage within [lower,
    // upper]; the grade line's rise from x1 to x2 within [lower, upper] m.
    void limitGrade(std::size_t segment, double lower, double upper);
    void limitDesign(double chainage, double lower, double upper);
    void limitRise(double x1, double x2, double lower, double upper);
    // The grade change at interior point k within [lower, upper] (fractions).
    void limitChange(std::size_t point, double lower, double upper);

    // New tangent lengths for the same points (0 for a point without a
    // curve: its grades are then held equal), the programme kept warm.
    void retune(const std::vector<double>& tangents);
    // A search programme made a bound programme: margins and repairs lifted.
    void makeBound();
    // What a search programme keeps from each level, m.
    void setLevelMargin(double margin);
    double levelMargin() const { return levelMargin_; }

    // Solves, adding volume planes until the programme's volumes meet the
    // bounds (at most `rounds` times).
    LinearProgram::Status solve(const std::function<bool()>& stop, int rounds = 8);
    double objective() const { return lp_.objective(); }
    std::vector<double> elevations() const;  // of the points, m

private:
    void addPlanes(std::size_t interval, double h1, double h2, bool fill, bool cut);
    double valueOf(const std::vector<Term>& terms) const;
    // A row holding (sign ×) the design elevation at a chainage, whose
    // coefficients follow the tangent lengths.
    struct DesignRow {
        int row = 0;
        double chainage = 0;
        double sign = 1;
        std::vector<Term> terms;  // as last set
    };
    int addDesignRow(double chainage, double sign, std::vector<Term> extra, double lower, double upper);
    void setCurveBounds();
    void setGradeBounds();

    std::vector<DesignRow> designRows_;
    std::vector<int> gradeRows_, curveRows_;  // per segment, per point (-1 at the ends)
    struct LevelRow {
        int row;
        LevelLimit limit;
    };
    std::vector<LevelRow> levelRows_;
    std::vector<int> repairRows_;
    double levelMargin_ = 0;

    const Problem& problem_;
    const EarthworkModel& model_;
    CurveLayout layout_;
    Kind kind_;
    LinearProgram lp_;
    std::vector<int> z_;
    std::vector<std::vector<Term>> stationTerms_;
    std::vector<int> fillVolume_, cutVolume_;
};

}  // namespace talvenor::optimiser
