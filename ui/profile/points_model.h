#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "calc/exact_figures.h"
#include "calc/vertical_alignment.h"

class QUndoStack;

namespace talvenor {

// The grade change points as the designer edits them: 桩号, 高程 and 半径 as
// typed and the point's 备注 (a note of any text), with what each point's
// curve comes to beside them. A last, empty row
// takes a new point. Every edit goes through the undo stack. A cell that does
// not read, or that the alignment check names, is marked with its reason; the
// last alignment without problems stays available for the rest of the window.
// Of the figures beside them, 坡度(出), 坡长, T, E and L take typed values too
// (point_entry.h says what each moves) while the points form an alignment.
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

    // The undo stack must outlive the model.
    explicit PointsModel(QUndoStack& undoStack, QObject* parent = nullptr);
    ~PointsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Replaces every point, outside the undo history (a new or opened profile).
    void setPoints(const std::vector<AlignmentPoint>& points);
    int pointCount() const { return static_cast<int>(rows_.size()); }
    bool isNewPointRow(int row) const { return row == pointCount(); }

    // Undoable edits. Rows are point indices; the new-point row counts as the end.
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

    // Undoable: the points become `points` as one step named `text`. Only the
    // rows whose figures change are replaced, so a point that stays keeps the
    // text it was typed as. False when nothing changes.
    bool setPointsEdited(const QString& text, const std::vector<AlignmentPoint>& points);

    // A change shown while it is being made (a point dragged on the drawing):
    // beginLiveEdit remembers the rows, showLive shows other points without an
    // undo entry, endLiveEdit makes the whole change one undo step (none when
    // nothing changed) and cancelLiveEdit puts the rows back. Any other change
    // of the points (an edit, an undo or redo, new points) cancels a live edit
    // first and says so with liveEditCancelled.
    void beginLiveEdit();
    void showLive(const std::vector<AlignmentPoint>& points);
    bool endLiveEdit(const QString& text);
    void cancelLiveEdit();
    bool isLiveEditing() const { return liveStart_.has_value(); }

    // The points when every cell reads, else nothing.
    std::optional<std::vector<AlignmentPoint>> points() const;
    // The alignment of the current points, when they have no problem.
    const VerticalAlignment* alignment() const { return valid_ ? lastValid_.get() : nullptr; }
    // The last alignment without problems (possibly the current one).
    std::shared_ptr<const VerticalAlignment> lastValidAlignment() const { return lastValid_; }
    // The first problem of the current points, empty when there is none.
    QString problemText() const { return problemText_; }
    int problemCount() const { return problemCount_; }

    struct Cell {
        QString text;
        std::optional<double> value;
    };
    using Row = std::array<Cell, kEditableColumns>;
    // Replaces `removeCount` rows from `first` on with `rows` (no undo entry);
    // a live edit is cancelled first.
    void splice(int first, int removeCount, const std::vector<Row>& rows);

signals:
    // After every change of the points; `alignment()` tells whether they form one.
    void pointsChanged();
    // A live edit ended because the points changed otherwise.
    void liveEditCancelled();
    // A typed value was not taken; `reason` says why (Chinese).
    void editRefused(const QString& reason);

private:
    void pushSplice(const QString& text, int first, int removeCount, std::vector<Row> rows);
    void replaceRows(int first, int removeCount, const std::vector<Row>& rows);
    // The smallest splice that turns rows `from` into rows `to`: the rows
    // both share at the start and at the end stay.
    struct RowsChange {
        int first = 0;
        int removeCount = 0;
        std::vector<Row> rows;
        bool empty() const { return removeCount == 0 && rows.empty(); }
    };
    static RowsChange rowsChange(const std::vector<Row>& from, const std::vector<Row>& to);
    static Cell makeCell(int column, const QString& text);
    static Row rowOf(const AlignmentPoint& point);
    static std::vector<Row> rowsOf(const std::vector<AlignmentPoint>& points);
    bool setEntry(const QModelIndex& index, const QString& text);
    // What the views showed before rows [first, first + count) were replaced
    // by as many: the rest of the table changes only about them.
    struct ReplacedRows {
        int first = 0;
        int count = 0;
        bool wasValid = false;
        std::vector<std::array<QString, kEditableColumns>> problems;
    };
    // Checks the points again and tells the views which rows changed: all of
    // them unless `replaced` says otherwise.
    void revalidate(const ReplacedRows* replaced = nullptr);
    std::pair<int, int> changedRows(const ReplacedRows& replaced) const;
    QString cellText(int row, int column) const;
    QString editText(int row, int column) const;

    QUndoStack& undoStack_;
    std::vector<Row> rows_;
    std::optional<std::vector<Row>> liveStart_;  // the rows before a live edit
    std::vector<std::array<QString, kEditableColumns>> cellProblems_;
    std::shared_ptr<const VerticalAlignment> lastValid_;
    std::unique_ptr<ProfileFigures> lastValidFigures_;
    bool valid_ = false;
    QString problemText_;
    int problemCount_ = 0;
};

// A cell's value as the model reads it: chainages in metres or K notation,
// other figures as plain decimals (full-width forms folded); an empty radius
// is 0; any remark reads (as 0, its value unused).
std::optional<double> readPointCell(int column, const QString& text);

}  // namespace talvenor
