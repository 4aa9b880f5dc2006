#include "calc/optimiser/linear_program.h"

#include <ClpEventHandler.hpp>
#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>

namespace talvenor::optimiser {
namespace {

double clamp(double v) { return v >= LinearProgram::kInfinity ? COIN_DBL_MAX : v <= -LinearProgram::kInfinity ? -COIN_DBL_MAX : v; }

// Asks the caller's stop function after each iteration of the simplex.
class StopHandler : public ClpEventHandler {
public:
    explicit StopHandler(const std::function<bool()>* stop) : stop_(stop) {}
    int event(Event which) override
    {
        if (which == endOfIteration && stop_ && *stop_ && (*stop_)())
            return 0;
        return -1;
    }
    ClpEventHandler* clone() const override { return new StopHandler(*this); }

private:
    const std::function<bool()>* stop_;
};

}  // namespace

struct LinearProgram::Solver {
    ClpSimplex model;
};

LinearProgram::LinearProgram() = default;
LinearProgram::~LinearProgram() = default;

int LinearProgram::addColumn(double lower, double upper, double cost)
{
    columns_.push_back({lower, upper, cost});
    return int(columns_.size()) - 1;
}

int LinearProgram::addRow(std::span<const int> columns, std::span<const double> coefficients, double lower,
                          double upper)
{
    rows_.push_back({rowColumns_.size(), columns.size(), lower, upper});
    rowColumns_.insert(rowColumns_.end(), columns.begin(), columns.end());
    rowCoefficients_.insert(rowCoefficients_.end(), coefficients.begin(), coefficients.end());
    return int(rows_.size()) - 1;
}

void LinearProgram::setColumnBounds(int column, double lower, double upper)
{
    columns_[std::size_t(column)].lower = lower;
    columns_[std::size_t(column)].upper = upper;
    if (solver_ && std::size_t(column) < loadedColumns_)
        solver_->model.setColumnBounds(column, clamp(lower), clamp(upper));
}

void LinearProgram::setRowBounds(int row, double lower, double upper)
{
    rows_[std::size_t(row)].lower = lower;
    rows_[std::size_t(row)].upper = upper;
    if (solver_ && std::size_t(row) < loadedRows_)
        solver_->model.setRowBounds(row, clamp(lower), clamp(upper));
}

void LinearProgram::setCoefficient(int row, int column, double value)
{
    changes_.emplace_back(row, column, value);
    if (solver_ && std::size_t(row) < loadedRows_ && std::size_t(column) < loadedColumns_) {
        solver_->model.modifyCoefficient(row, column, value);
        // The solver rebuilds its copies of the matrix (row copy, scaling)
        // at the next solve.
        solver_->model.setWhatsChanged(0);
    }
}

LinearProgram::Status LinearProgram::solve(const std::function<bool()>& stop)
{
    // Rows only, or columns too, since the last solve: a new model when
    // columns came, the rows added to the one there otherwise.
    if (!solver_ || loadedColumns_ != columns_.size()) {
        solver_ = std::make_unique<Solver>();
        ClpSimplex& m = solver_->model;
        m.setLogLevel(0);
        m.resize(0, int(columns_.size()));
        for (std::size_t j = 0; j < columns_.size(); ++j) {
            m.setColumnBounds(int(j), clamp(columns_[j].lower), clamp(columns_[j].upper));
            m.setObjectiveCoefficient(int(j), columns_[j].cost);
        }
        loadedColumns_ = columns_.size();
        loadedRows_ = 0;
        solved_ = false;
    }
    ClpSimplex& m = solver_->model;
    if (loadedRows_ < rows_.size()) {
        const std::size_t count = rows_.size() - loadedRows_;
        std::vector<double> lower(count), upper(count);
        std::vector<CoinBigIndex> starts(count + 1);
        const std::size_t base = rows_[loadedRows_].first;
        for (std::size_t i = 0; i < count; ++i) {
            const Row& r = rows_[loadedRows_ + i];
            lower[i] = clamp(r.lower);
            upper[i] = clamp(r.upper);
            starts[i] = CoinBigIndex(r.first - base);
        }
        starts[count] = CoinBigIndex(rowColumns_.size() - base);
        m.addRows(int(count), lower.data(), upper.data(), starts.data(), rowColumns_.data() + base,
                  rowCoefficients_.data() + base);
        // Changes to rows that were not in the solver yet, made now.
        bool changed = false;
        for (const auto& [row, column, value] : changes_) {
            if (std::size_t(row) >= loadedRows_) {
                m.modifyCoefficient(row, column, value);
                changed = true;
            }
        }
        loadedRows_ = rows_.size();
        if (changed)
            m.setWhatsChanged(0);
    }
    StopHandler handler(&stop);
    m.passInEventHandler(&handler);
    if (!solved_) {
        ClpSolve options;
        // From the slack basis the primal method is several times faster on
        // the haul networks than the dual.
        options.setSolveType(ClpSolve::usePrimal);
        options.setPresolveType(ClpSolve::presolveOn);
        m.initialSolve(options);
        solved_ = true;
    } else {
        m.dual();
    }
    const int status = m.status();
    values_.assign(m.primalColumnSolution(), m.primalColumnSolution() + m.numberColumns());
    objective_ = m.objectiveValue();
    if (status == 5 || (stop && stop()))
        return Status::Stopped;
    if (m.isProvenOptimal())
        return Status::Optimal;
    if (m.isProvenPrimalInfeasible())
        return Status::Infeasible;
    if (m.isProvenDualInfeasible())
        return Status::Unbounded;
    // Numerical trouble: once more from scratch with the primal method.
    m.primal();
    values_.assign(m.primalColumnSolution(), m.primalColumnSolution() + m.numberColumns());
    objective_ = m.objectiveValue();
    if (m.isProvenOptimal())
        return Status::Optimal;
    if (m.isProvenPrimalInfeasible())
        return Status::Infeasible;
    return Status::Failed;
}

}  // namespace talvenor::optimiser
