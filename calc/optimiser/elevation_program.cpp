#include "calc/optimiser/elevation_program.h"

#include <algorithm>
#include <cmath>

namespace talvenor::optimiser {
namespace {

constexpr double kInf = LinearProgram::kInfinity;

void add(std::vector<Term>& terms, int column, double coefficient)
{
    for (Term& t : terms) {
        if (t.column == column) {
            t.coefficient += coefficient;
            return;
        }
    }
    terms.push_back({column, coefficient});
}

// Row data of terms over the point columns.
struct RowData {
    std::vector<int> columns;
    std::vector<double> coefficients;
    void clear()
    {
        columns.clear();
        coefficients.clear();
    }
    void push(int column, double coefficient)
    {
        columns.push_back(column);
        coefficients.push_back(coefficient);
    }
};

}  // namespace

std::vector<Term> designTerms(const CurveLayout& layout, double x, bool withCurves)
{
    const std::vector<double>& s = layout.chainage;
    const std::size_t points = s.size();
    std::size_t j = std::size_t(std::upper_bound(s.begin(), s.end(), x) - s.begin());
    j = std::clamp<std::size_t>(j == 0 ? 0 : j - 1, 0, points - 2);
    std::vector<Term> terms;
    const double t = (x - s[j]) / (s[j + 1] - s[j]);
    add(terms, int(j), 1 - t);
    add(terms, int(j + 1), t);
    if (!withCurves)
        return terms;
    for (const std::size_t k : {j, j + 1}) {
        if (k == 0 || k + 1 >= points || layout.tangent[k] <= 0)
            continue;
        const double T = layout.tangent[k];
        const double u = std::fabs(x - s[k]);
        if (u >= T)
            continue;
        const double c = (T - u) * (T - u) / (4 * T);
        const double after = s[k + 1] - s[k], before = s[k] - s[k - 1];
        add(terms, int(k + 1), c / after);
        add(terms, int(k), -c / after - c / before);
        add(terms, int(k - 1), c / before);
    }
    return terms;
}

ElevationProgram::ElevationProgram(const Problem& problem, const EarthworkModel& model, CurveLayout layout, Kind kind,
                                   double levelMargin)
    : problem_(problem), model_(model), layout_(std::move(layout)), kind_(kind)
{
    levelMargin_ = levelMargin;
    const std::vector<double>& s = layout_.chainage;
    const std::size_t points = s.size();
    // Bounded elevations (far beyond any design) suit the dual simplex
    // better than free ones.
    const std::vector<double>& ground = model_.stations().ground;
    const auto [lowGround, highGround] = std::minmax_element(ground.begin(), ground.end());
    const double low = *lowGround - 1000, high = *highGround + 1000;
    for (std::size_t k = 0; k < points; ++k)
        z_.push_back(lp_.addColumn(low, high, 0));
    // The point columns are 0..points-1, as designTerms numbers them.
    for (std::size_t k = 0; k + 1 < points; ++k) {
        const std::vector<int> columns{z_[k + 1], z_[k]};
        const std::vector<double> coefficients{1, -1};
        gradeRows_.push_back(lp_.addRow(columns, coefficients, 0, 0));
    }
    setGradeBounds();
    curveRows_.assign(points, -1);
    for (std::size_t k = 1; k + 1 < points; ++k) {
        const double after = s[k + 1] - s[k], before = s[k] - s[k - 1];
        const std::vector<int> columns{z_[k + 1], z_[k], z_[k - 1]};
        const std::vector<double> coefficients{1 / after, -1 / after - 1 / before, 1 / before};
        curveRows_[k] = lp_.addRow(columns, coefficients, 0, 0);
    }
    setCurveBounds();
    for (const LevelLimit& l : problem_.limits) {
        const double margin = l.pinned ? 0 : levelMargin_;
        const int row = addDesignRow(l.chainage, 1, {}, l.lower + margin, l.upper - margin);
        levelRows_.push_back({row, l});
    }
    // A column per station for its design elevation, defined by the points'
    // terms: the volume planes then touch two columns each, not every point
    // of the neighbourhood, which keeps the solver's factors sparse.
    const ModelStations& st = model_.stations();
    for (const double x : st.chainage) {
        const int y = lp_.addColumn(low, high, 0);
        addDesignRow(x, -1, {{y, 1}}, 0, 0);
        stationTerms_.push_back({{y, 1}});
    }
    // The earthwork: volume columns per interval, the haul network over the blocks.
    const EarthworkCosts& costs = model_.costs();
    const std::size_t intervals = model_.intervals();
    std::vector<std::vector<Term>> supply(model_.blockPositions().size()), demand(supply.size());
    for (std::size_t k = 0; k < intervals; ++k) {
        fillVolume_.push_back(lp_.addColumn(0, kInf, costs.fill));
        cutVolume_.push_back(lp_.addColumn(0, kInf, costs.cut));
        supply[model_.blockOf()[k]].push_back({cutVolume_.back(), 1});
        demand[model_.blockOf()[k]].push_back({fillVolume_.back(), 1});
    }
    addHaulNetwork(lp_, model_.blockPositions(), costs, supply, demand);
    for (std::size_t k = 0; k < intervals; ++k) {
        for (const double t : {0.0, 1.0, 4.0}) {
            addPlanes(k, t, t, true, false);
            addPlanes(k, -t, -t, false, true);
        }
    }
}

int ElevationProgram::addDesignRow(double chainage, double sign, std::vector<Term> extra, double lower, double upper)
{
    DesignRow d{0, chainage, sign, designTerms(layout_, chainage)};
    RowData row;
    for (const Term& t : extra)
        row.push(t.column, t.coefficient);
    for (const Term& t : d.terms)
        row.push(t.column, sign * t.coefficient);
    d.row = lp_.addRow(row.columns, row.coefficients, std::isfinite(lower) ? lower : -kInf,
                       std::isfinite(upper) ? upper : kInf);
    designRows_.push_back(std::move(d));
    return designRows_.back().row;
}

void ElevationProgram::setGradeBounds()
{
    const GradeRules& rules = problem_.rules;
    const bool search = kind_ == Kind::Search;
    for (std::size_t k = 0; k < gradeRows_.size(); ++k) {
        const double length = layout_.chainage[k + 1] - layout_.chainage[k];
        const double g = std::max(0.0, rules.allowedGrade(length) - (search ? rules.gradeStep : 0));
        lp_.setRowBounds(gradeRows_[k], -g * length, g * length);
    }
}

void ElevationProgram::setCurveBounds()
{
    const GradeRules& rules = problem_.rules;
    for (std::size_t k = 1; k + 1 < layout_.chainage.size(); ++k) {
        const double T = layout_.tangent[k] * (kind_ == Kind::Search ? 0.98 : 1);
        lp_.setRowBounds(curveRows_[k], -2 * T / rules.crestRadius, 2 * T / rules.sagRadius);
    }
}

void ElevationProgram::retune(const std::vector<double>& tangents)
{
    layout_.tangent = tangents;
    for (DesignRow& d : designRows_) {
        std::vector<Term> terms = designTerms(layout_, d.chainage);
        for (const Term& old : d.terms) {
            const bool kept = std::any_of(terms.begin(), terms.end(), [&](const Term& t) { return t.column == old.column; });
            if (!kept)
                lp_.setCoefficient(d.row, old.column, 0);
        }
        for (const Term& t : terms) {
            const auto old = std::find_if(d.terms.begin(), d.terms.end(), [&](const Term& o) { return o.column == t.column; });
            if (old == d.terms.end() || old->coefficient != t.coefficient)
                lp_.setCoefficient(d.row, t.column, d.sign * t.coefficient);
        }
        d.terms = std::move(terms);
    }
    setCurveBounds();
}

void ElevationProgram::setLevelMargin(double margin)
{
    levelMargin_ = margin;
    for (const LevelRow& l : levelRows_) {
        const double m = l.limit.pinned ? 0 : margin;
        lp_.setRowBounds(l.row, std::isfinite(l.limit.lower) ? l.limit.lower + m : -kInf,
                         std::isfinite(l.limit.upper) ? l.limit.upper - m : kInf);
    }
}

void ElevationProgram::makeBound()
{
    kind_ = Kind::Bound;
    setGradeBounds();
    setCurveBounds();
    for (const LevelRow& l : levelRows_)
        lp_.setRowBounds(l.row, std::isfinite(l.limit.lower) ? l.limit.lower : -kInf,
                         std::isfinite(l.limit.upper) ? l.limit.upper : kInf);
    for (const int row : repairRows_)
        lp_.setRowBounds(row, -kInf, kInf);
}

void ElevationProgram::addPlanes(std::size_t k, double h1, double h2, bool fill, bool cut)
{
    const ModelStations& st = model_.stations();
    const double length = st.chainage[k + 1] - st.chainage[k];
    const VolumeBound b = model_.areas().volumeBound(k, length, h1, h2);
    RowData row;
    auto plane = [&](int volume, double value, double d1, double d2) {
        // V >= value + d1 (h1' - h1) + d2 (h2' - h2), h' = design - ground.
        std::vector<Term> terms;
        for (const Term& t : stationTerms_[k])
            add(terms, t.column, -d1 * t.coefficient);
        for (const Term& t : stationTerms_[k + 1])
            add(terms, t.column, -d2 * t.coefficient);
        row.clear();
        row.push(volume, 1);
        for (const Term& t : terms)
            row.push(t.column, t.coefficient);
        const double rhs = value - d1 * (h1 + st.ground[k]) - d2 * (h2 + st.ground[k + 1]);
        lp_.addRow(row.columns, row.coefficients, rhs, kInf);
    };
    if (fill && (b.fill > 0 || b.fillD1 != 0 || b.fillD2 != 0))
        plane(fillVolume_[k], b.fill, b.fillD1, b.fillD2);
    if (cut && (b.cut > 0 || b.cutD1 != 0 || b.cutD2 != 0))
        plane(cutVolume_[k], b.cut, b.cutD1, b.cutD2);
}

void ElevationProgram::limitGrade(std::size_t k, double lower, double upper)
{
    const double length = layout_.chainage[k + 1] - layout_.chainage[k];
    const std::vector<int> columns{z_[k + 1], z_[k]};
    const std::vector<double> coefficients{1, -1};
    repairRows_.push_back(lp_.addRow(columns, coefficients, lower * length, upper * length));
}

void ElevationProgram::limitDesign(double chainage, double lower, double upper)
{
    repairRows_.push_back(addDesignRow(chainage, 1, {}, lower, upper));
}

void ElevationProgram::limitRise(double x1, double x2, double lower, double upper)
{
    std::vector<Term> terms = designTerms(layout_, x2, false);
    for (const Term& t : designTerms(layout_, x1, false))
        add(terms, t.column, -t.coefficient);
    RowData row;
    for (const Term& t : terms)
        row.push(t.column, t.coefficient);
    repairRows_.push_back(lp_.addRow(row.columns, row.coefficients, lower, upper));
}

void ElevationProgram::limitChange(std::size_t k, double lower, double upper)
{
    const std::vector<double>& s = layout_.chainage;
    const double after = s[k + 1] - s[k], before = s[k] - s[k - 1];
    const std::vector<int> columns{z_[k + 1], z_[k], z_[k - 1]};
    const std::vector<double> coefficients{1 / after, -1 / after - 1 / before, 1 / before};
    repairRows_.push_back(lp_.addRow(columns, coefficients, lower, upper));
}

double ElevationProgram::valueOf(const std::vector<Term>& terms) const
{
    double v = 0;
    for (const Term& t : terms)
        v += t.coefficient * lp_.value(t.column);
    return v;
}

std::vector<double> ElevationProgram::elevations() const
{
    std::vector<double> z;
    for (const int c : z_)
        z.push_back(lp_.value(c));
    return z;
}

LinearProgram::Status ElevationProgram::solve(const std::function<bool()>& stop, int rounds)
{
    const ModelStations& st = model_.stations();
    LinearProgram::Status status = LinearProgram::Status::Failed;
    for (int round = 0; round < rounds; ++round) {
        status = lp_.solve(stop);
        if (status != LinearProgram::Status::Optimal)
            return status;
        std::vector<double> h(st.chainage.size());
        for (std::size_t i = 0; i < h.size(); ++i)
            h[i] = valueOf(stationTerms_[i]) - st.ground[i];
        std::size_t added = 0;
        for (std::size_t k = 0; k + 1 < h.size(); ++k) {
            const double length = st.chainage[k + 1] - st.chainage[k];
            const VolumeBound b = model_.areas().volumeBound(k, length, h[k], h[k + 1]);
            // Planes where the programme's volume falls short of the bound by
            // more than a thousandth (a finer fit changes the choice little;
            // the bound stays a bound with any set of planes).
            const bool fill = lp_.value(fillVolume_[k]) < b.fill - 1e-3 * std::max(10.0, b.fill);
            const bool cut = lp_.value(cutVolume_[k]) < b.cut - 1e-3 * std::max(10.0, b.cut);
            if (fill || cut) {
                addPlanes(k, h[k], h[k + 1], fill, cut);
                ++added;
            }
        }
        if (added == 0)
            break;
    }
    return status;
}

}  // namespace talvenor::optimiser
