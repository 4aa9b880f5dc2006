#include "ui/profile/points_model.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace talvenor {
namespace {

// One edit of the points: rows replaced by others, and back on undo. An
// edit already shown (a live edit) is not made again when it is pushed.
class SpliceCommand : public QUndoCommand {
public:
    SpliceCommand(PointsModel& model, const QString& text, int first, std::vector<PointsModel::Row> removed,
                  std::vector<PointsModel::Row> inserted, bool applied)
        : QUndoCommand(text), model_(model), first_(first), removed_(std::move(removed)),
          inserted_(std::move(inserted)), applied_(applied)
    {
    }
    void redo() override
    {
        if (!std::exchange(applied_, false))
            model_.splice(first_, static_cast<int>(removed_.size()), inserted_);
    }
    void undo() override { model_.splice(first_, static_cast<int>(inserted_.size()), removed_); }

private:
    PointsModel& model_;
    int first_;
    std::vector<PointsModel::Row> removed_;
    std::vector<PointsModel::Row> inserted_;
    bool applied_;
};

// Rows with the same figures (and remark) are the same point, whatever the
// texts of the figures.
bool sameFigures(const PointsModel::Row& a, const PointsModel::Row& b)
{
    for (int c = 0; c < PointsModel::kEditableColumns; ++c) {
        const bool textCounts = !a[c].value || c == PointsModel::Remark;
        if (a[c].value != b[c].value || (textCounts && a[c].text != b[c].text))
            return false;
    }
    return true;
}

}  // namespace

void PointsModel::pushSplice(const QString& text, int first, int removeCount, std::vector<Row> rows)
{
    cancelLiveEdit();
    std::vector<Row> removed(rows_.begin() + first, rows_.begin() + first + removeCount);
    undoStack_.push(new SpliceCommand(*this, text, first, std::move(removed), std::move(rows), false));
}

PointsModel::RowsChange PointsModel::rowsChange(const std::vector<Row>& from, const std::vector<Row>& to)
{
    const int before = static_cast<int>(from.size());
    const int after = static_cast<int>(to.size());
    int head = 0;
    while (head < before && head < after && sameFigures(from[head], to[head]))
        ++head;
    int tail = 0;
    while (tail < before - head && tail < after - head && sameFigures(from[before - 1 - tail], to[after - 1 - tail]))
        ++tail;
    return {head, before - head - tail, std::vector<Row>(to.begin() + head, to.end() - tail)};
}

bool PointsModel::setPointsEdited(const QString& text, const std::vector<AlignmentPoint>& points)
{
    cancelLiveEdit();
    RowsChange change = rowsChange(rows_, rowsOf(points));
    if (change.empty())
        return false;
    pushSplice(text, change.first, change.removeCount, std::move(change.rows));
    return true;
}

void PointsModel::beginLiveEdit()
{
    cancelLiveEdit();
    liveStart_ = rows_;
}

void PointsModel::showLive(const std::vector<AlignmentPoint>& points)
{
    if (!liveStart_)
        return;
    const RowsChange change = rowsChange(rows_, rowsOf(points));
    if (!change.empty())
        replaceRows(change.first, change.removeCount, change.rows);
}

bool PointsModel::endLiveEdit(const QString& text)
{
    if (!liveStart_)
        return false;
    // The rows at the start give way to the rows now, as one step already made.
    const std::vector<Row> start = std::move(*liveStart_);
    liveStart_.reset();
    RowsChange change = rowsChange(start, rows_);
    if (change.empty())
        return false;
    std::vector<Row> removed(start.begin() + change.first, start.begin() + change.first + change.removeCount);
    undoStack_.push(new SpliceCommand(*this, text, change.first, std::move(removed), std::move(change.rows), true));
    return true;
}

void PointsModel::cancelLiveEdit()
{
    if (!liveStart_)
        return;
    std::vector<Row> start = std::move(*liveStart_);
    liveStart_.reset();
    const RowsChange change = rowsChange(rows_, start);
    if (!change.empty())
        replaceRows(change.first, change.removeCount, change.rows);
    emit liveEditCancelled();
}

void PointsModel::splice(int first, int removeCount, const std::vector<Row>& rows)
{
    cancelLiveEdit();
    replaceRows(first, removeCount, rows);
}

void PointsModel::replaceRows(int first, int removeCount, const std::vector<Row>& rows)
{
    const int inserted = static_cast<int>(rows.size());
    const int common = std::min(removeCount, inserted);
    ReplacedRows replaced{first, inserted, valid_, std::move(cellProblems_)};
    // Views ask for cells while rows come and go; until the new points are
    // checked they show no marks and no curve figures.
    valid_ = false;
    cellProblems_.clear();
    std::copy(rows.begin(), rows.begin() + common, rows_.begin() + first);
    if (inserted > removeCount) {
        // Points added at the end take the place of the new-point row, which
        // moves down: a cell being typed in stays with its point.
        const int shift = first + common == pointCount() ? 1 : 0;
        beginInsertRows({}, first + common + shift, first + inserted - 1 + shift);
        rows_.insert(rows_.begin() + first + common, rows.begin() + common, rows.end());
        endInsertRows();
    } else if (removeCount > inserted) {
        beginRemoveRows({}, first + common, first + removeCount - 1);
        rows_.erase(rows_.begin() + first + common, rows_.begin() + first + removeCount);
        endRemoveRows();
    }
    revalidate(inserted == removeCount ? &replaced : nullptr);
}

// A new point between two others lies on the grade line between them; before
// the first or after the last it continues the nearest grade 100 m further.
void PointsModel::insertPoint(int row)
{
    row = std::clamp(row, 0, pointCount());
    const auto pts = points();
    AlignmentPoint added;
    if (pts && !pts->empty()) {
        const auto& p = *pts;
        const int n = static_cast<int>(p.size());
        auto along = [](const AlignmentPoint& a, const AlignmentPoint& b, double chainage) {
            const double run = b.chainage - a.chainage;
            const double grade = run != 0 ? (b.elevation - a.elevation) / run : 0;
            return AlignmentPoint{chainage, a.elevation + grade * (chainage - a.chainage), 0};
        };
        if (n == 1)
            added = {p[0].chainage + (row == 0 ? -100 : 100), p[0].elevation, 0};
        else if (row == 0)
            added = along(p[0], p[1], p[0].chainage - 100);
        else if (row == n)
            added = along(p[n - 2], p[n - 1], p[n - 1].chainage + 100);
        else
            added = along(p[row - 1], p[row], (p[row - 1].chainage + p[row].chainage) / 2);
    }
    pushSplice(QStringLiteral("插入行"), row, 0, {rowOf(added)});
}

void PointsModel::removePoints(const QList<int>& rows)
{
    std::set<int, std::greater<>> order;
    for (int row : rows)
        if (row >= 0 && row < pointCount())
            order.insert(row);
    if (order.empty())
        return;
    undoStack_.beginMacro(QStringLiteral("删除行"));
    // Runs of adjacent rows go as one step, the last run first.
    auto it = order.begin();
    while (it != order.end()) {
        int last = *it, first = *it;
        while (++it != order.end() && *it == first - 1)
            first = *it;
        pushSplice(QStringLiteral("删除行"), first, last - first + 1, {});
    }
    undoStack_.endMacro();
}

void PointsModel::clearCells(const QModelIndexList& cells)
{
    std::map<int, Row> changed;
    for (const QModelIndex& index : cells) {
        if (!index.isValid() || isNewPointRow(index.row()) || index.column() >= kEditableColumns)
            continue;
        auto [it, added] = changed.try_emplace(index.row(), rows_[index.row()]);
        it->second[index.column()] = makeCell(index.column(), QString());
    }
    if (changed.empty())
        return;
    undoStack_.beginMacro(QStringLiteral("清除"));
    for (const auto& [row, cells] : changed)
        pushSplice(QStringLiteral("清除"), row, 1, {cells});
    undoStack_.endMacro();
}

int PointsModel::paste(const QString& text, int row, int column, PasteMode mode)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty()) {
        const bool hasFigure = std::any_of(lines.front().begin(), lines.front().end(),
                                           [](QChar c) { return c.isDigit(); });
        if (!hasFigure)
            lines.removeFirst();
    }
    if (lines.isEmpty())
        return 0;

    row = std::clamp(row, 0, pointCount());
    // Rows pasted on a read-only figure start at the chainage.
    column = mode == PasteMode::Insert || column < 0 || column >= kEditableColumns ? 0 : column;
    const int overwritten = mode == PasteMode::Insert
                                ? 0
                                : std::min<int>(static_cast<int>(lines.size()), pointCount() - row);
    std::vector<Row> rows;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringList fields = lines[k].split(QLatin1Char('\t'));
        Row pasted = k < overwritten ? rows_[row + k] : Row{};
        if (k >= overwritten)
            for (int c = 0; c < kEditableColumns; ++c)
                pasted[c] = makeCell(c, QString());
        for (int c = column; c < kEditableColumns && c - column < fields.size(); ++c)
            pasted[c] = makeCell(c, fields[c - column]);
        rows.push_back(pasted);
    }
    pushSplice(QStringLiteral("粘贴"), row, overwritten, std::move(rows));
    return static_cast<int>(lines.size());
}

}  // namespace talvenor
