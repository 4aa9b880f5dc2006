#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "calc/job.h"
#include "calc/job_solution.h"

namespace talvenor {

class JobDocument;
struct SolutionUpdate;

// The grade change points as the points table shows them: 桩号 (the
// labelled station), 高程 and 半径 and the point's 备注, with what each
// point's curve comes to beside them, all from the solution it is shown.
// A last, empty row takes a new point. What is typed goes to the document
// as an edit (one undo step); a figure that does not read is kept as typed
// and marked with its reason, as is a cell the profile's check names. Of
// the figures beside them, 坡度(出), 坡长, T, E and L take typed values too
// (point_entry.h says what each moves) while the points form a profile.
class PointsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Chainage, Elevation, Radius, Remark, GradeIn, GradeOut, GradeLength, Kind, T, E, L, Bvc, Evc, ColumnCount
    };
    static constexpr int kEditableColumns = 4;
    // The editable columns that hold figures; Tab moves through these.
    static constexpr int kFigureColumns = 3;
    enum class PasteMode { Overwrite, Insert };

    // The document must outlive the model.
    explicit PointsModel(JobDocument& document, QObject* parent = nullptr);
    ~PointsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Shows a solution, telling the views only about the rows that changed.
    void showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update);
    const JobSolution& solution() const { return *solution_; }
    int pointCount() const { return static_cast<int>(solution_->points.size()); }
    bool isNewPointRow(int row) const { return row == pointCount(); }
    // The points shown, when every figure reads.
    std::optional<std::vector<AlignmentPoint>> points() const;
    // The profile of the points, when they have no problem.
    const VerticalAlignment* alignment() const { return solution_->alignment.get(); }
    // The first problem of the points, empty when there is none.
    QString problemText() const;
    int problemCount() const { return static_cast<int>(solution_->problems.size()); }

    // Edits, each one undo step. Rows are point indices; the new-point row
    // counts as the end.
    void insertPoint(int row);
    void removePoints(const QList<int>& rows);
    void clearCells(const QModelIndexList& cells);
    // Tab-separated rows, as spreadsheets copy them. Overwrite writes from the
    // given cell on and adds points past the end; Insert puts the rows in as
    // new points before `row`. A first line with no figure in it is a header
    // and is skipped. Returns the number of rows taken.
    int paste(const QString& text, int row, int column, PasteMode mode);
    // The cells' texts as tab-separated rows over the rectangle they span.
    QString copyText(const QModelIndexList& cells) const;

signals:
    // A typed value was not taken; `reason` says why (Chinese).
    void editRefused(const QString& reason);
    // A typed value was taken with something done beside (a radius rounded:
    // the exact one and the one taken); `note` says what (Chinese).
    void editNoted(const QString& note);

private:
    QString cellText(int row, int column) const;
    QString editText(int row, int column) const;
    // The row as the document holds it, or an empty new one.
    PointEntry entry(int row) const;
    // The entry with one editable cell typed.
    PointEntry withCell(PointEntry entry, int column, const QString& text) const;
    bool setEntry(const QModelIndex& index, const QString& text);
    void markProblems();

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
    // Per point and editable figure column: what is wrong there.
    std::vector<std::array<QString, kFigureColumns>> cellProblems_;
};

// A cell's value as the model reads it: other figures than the station as
// plain decimals (full-width forms folded); an empty radius is 0; any remark
// reads (as 0, its value unused). A station reads through the stationing.
std::optional<double> readPointCell(int column, const QString& text);

}  // namespace talvenor
