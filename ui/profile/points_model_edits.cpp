#include "ui/profile/points_model.h"

#include <QUndoStack>

#include <algorithm>
#include <map>
#include <set>

#include "ui/profile/job_document.h"
#include "ui/profile/point_entry.h"

namespace talvenor {

// A typed cell: its value where it reads; else the text is kept to be put
// right. A station reads as the labelled station it names; one that names
// no place, or two (inside a 长链, unmarked), is kept with that reason.
PointEntry PointsModel::withCell(PointEntry entry, int column, const QString& text) const
{
    const QString trimmed = text.trimmed();
    auto& unread = entry.unread[std::size_t(std::min(column, kFigureColumns - 1))];
    switch (column) {
    case Remark: entry.point.remark = trimmed.toStdString(); return entry;
    case Chainage: {
        const Stationing::Reading reading = solution_->stationing.read(trimmed.toStdString());
        if (reading.continuous) {
            entry.point.chainage = *reading.continuous;
            unread.reset();
        } else {
            unread = trimmed.toStdString();
        }
        return entry;
    }
    default:
        if (const std::optional<double> value = readPointCell(column, trimmed)) {
            (column == Elevation ? entry.point.elevation : entry.point.radius) = *value;
            unread.reset();
        } else {
            unread = trimmed.toStdString();
        }
        return entry;
    }
}

bool PointsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.column() >= kEditableColumns)
        return setEntry(index, value.toString());
    const int row = index.row();
    const QString text = value.toString();
    if (isNewPointRow(row)) {
        if (text.trimmed().isEmpty())
            return false;
        return document_.splicePoints(QStringLiteral("添加点"), std::size_t(row), 0,
                                      {withCell(entry(row), index.column(), text)});
    }
    if (text.trimmed() == editText(row, index.column()))
        return false;
    return document_.splicePoints(QStringLiteral("编辑"), std::size_t(row), 1,
                                  {withCell(entry(row), index.column(), text)});
}

// A typed grade, grade length, T, E or L: the edit it makes of the points,
// or why not. The text shown is no change (it is rounded).
bool PointsModel::setEntry(const QModelIndex& index, const QString& text)
{
    const std::size_t k = std::size_t(index.row());
    if (!(flags(index) & Qt::ItemIsEditable) || text.trimmed() == editText(index.row(), index.column()))
        return false;
    const PointsEdit edit = entryEdit(alignment()->points(), k, index.column(), text, document_.job().settings.editing);
    if (!edit.done()) {
        emit editRefused(QString::fromStdString(edit.refusal));
        return false;
    }
    if (!document_.setPoints(entryUndoText(index.column()), edit.points))
        return false;
    if (!edit.note.empty())
        emit editNoted(QString::fromStdString(edit.note));
    return true;
}

// A new point between two others lies on the grade line between them; before
// the first or after the last it continues the nearest grade 100 m further.
void PointsModel::insertPoint(int row)
{
    row = std::clamp(row, 0, pointCount());
    AlignmentPoint added;
    const std::vector<AlignmentPoint>& p = solution_->points;
    if (solution_->unread.empty() && !p.empty()) {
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
            added = along(p[std::size_t(n - 2)], p[std::size_t(n - 1)], p[std::size_t(n - 1)].chainage + 100);
        else
            added = along(p[std::size_t(row - 1)], p[std::size_t(row)],
                          (p[std::size_t(row - 1)].chainage + p[std::size_t(row)].chainage) / 2);
    }
    document_.splicePoints(QStringLiteral("插入行"), std::size_t(row), 0, {PointEntry{added, {}}});
}

void PointsModel::removePoints(const QList<int>& rows)
{
    std::set<int, std::greater<>> order;
    for (int row : rows)
        if (row >= 0 && row < pointCount())
            order.insert(row);
    if (order.empty())
        return;
    QUndoStack& undo = document_.undoStack();
    undo.beginMacro(QStringLiteral("删除行"));
    // Runs of adjacent rows go as one step, the last run first.
    auto it = order.begin();
    while (it != order.end()) {
        int last = *it, first = *it;
        while (++it != order.end() && *it == first - 1)
            first = *it;
        document_.splicePoints(QStringLiteral("删除行"), std::size_t(first), std::size_t(last - first + 1), {});
    }
    undo.endMacro();
}

void PointsModel::clearCells(const QModelIndexList& cells)
{
    std::map<int, PointEntry> changed;
    for (const QModelIndex& index : cells) {
        if (!index.isValid() || isNewPointRow(index.row()) || index.column() >= kEditableColumns)
            continue;
        auto [it, added] = changed.try_emplace(index.row(), entry(index.row()));
        it->second = withCell(it->second, index.column(), QString());
    }
    if (changed.empty())
        return;
    QUndoStack& undo = document_.undoStack();
    undo.beginMacro(QStringLiteral("清除"));
    for (const auto& [row, cleared] : changed)
        document_.splicePoints(QStringLiteral("清除"), std::size_t(row), 1, {cleared});
    undo.endMacro();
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
    const int overwritten =
        mode == PasteMode::Insert ? 0 : std::min<int>(static_cast<int>(lines.size()), pointCount() - row);
    std::vector<PointEntry> rows;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringList fields = lines[k].split(QLatin1Char('\t'));
        PointEntry pasted = k < overwritten ? entry(row + int(k)) : entry(pointCount());
        if (k >= overwritten)
            pasted.point.remark.clear();
        for (int c = column; c < kEditableColumns && c - column < fields.size(); ++c)
            pasted = withCell(pasted, c, fields[c - column]);
        rows.push_back(std::move(pasted));
    }
    document_.splicePoints(QStringLiteral("粘贴"), std::size_t(row), std::size_t(overwritten), std::move(rows));
    return static_cast<int>(lines.size());
}

}  // namespace talvenor
