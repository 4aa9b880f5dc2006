#pragma once

#include <functional>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

namespace talvenor::optimiser {

// A linear program: minimise the costs of bounded columns under bounded
// rows, solved by the dual simplex method. Rows may be added and bounds
// changed after a solve; the next solve starts from the last basis. The
// solver behind it stays in the .cpp file.
class LinearProgram {
public:
    LinearProgram();
    ~LinearProgram();
    LinearProgram(const LinearProgram&) = delete;
    LinearProgram& operator=(const LinearProgram&) = delete;

    static constexpr double kInfinity = 1e30;

    int addColumn(double lower, double upper, double cost);
    int columnCount() const { return int(columns_.size()); }
    // lower <= sum(coefficients[i] * column[columns[i]]) <= upper
    int addRow(std::span<const int> columns, std::span<const double> coefficients, double lower, double upper);
    int rowCount() const { return int(rows_.size()); }
    void setColumnBounds(int column, double lower, double upper);
    void setRowBounds(int row, double lower, double upper);
    // A coefficient of a row, new or changed (0 takes it out). The next
    // solve starts from the last basis still.
    void setCoefficient(int row, int column, double value);

    enum class Status { Optimal, Infeasible, Unbounded, Stopped, Failed };
    // `stop` is asked after every iteration; true ends the solve as Stopped.
    Status solve(const std::function<bool()>& stop = {});

    double value(int column) const { return values_[std::size_t(column)]; }
    const std::vector<double>& values() const { return values_; }
    double objective() const { return objective_; }

private:
    struct Column {
        double lower, upper, cost;
    };
    struct Row {
        std::size_t first, count;
        double lower, upper;
    };
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::vector<int> rowColumns_;
    std::vector<double> rowCoefficients_;
    std::size_t loadedColumns_ = 0, loadedRows_ = 0;  // what the solver already holds
    std::vector<std::tuple<int, int, double>> changes_;  // setCoefficient's, in order
    std::vector<double> values_;
    double objective_ = 0;
    bool solved_ = false;
    struct Solver;
    std::unique_ptr<Solver> solver_;
};

}  // namespace talvenor::optimiser
