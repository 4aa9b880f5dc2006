#include "ui/profile/points_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "calc/report_tables.h"
#include "calc/number_text.h"
#include "calc/station_text.h"
#include "ui/profile/selection_text.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString figureText(const std::optional<Fixed3>& figure) { return figure ? qs(figure->text()) : QString(); }

const QColor kProblemBackground(255, 210, 210);

// One edit of the points: rows replaced by others, and back on undo.
class SpliceCommand : public QUndoCommand {
public:
    SpliceCommand(PointsModel& model, const QString& text, int first, std::vector<PointsModel::Row> removed,
                  std::vector<PointsModel::Row> inserted)
        : QUndoCommand(text), model_(model), first_(first), removed_(std::move(removed)),
          inserted_(std::move(inserted))
    {
    }
    void redo() override { model_.splice(first_, static_cast<int>(removed_.size()), inserted_); }
    void undo() override { model_.splice(first_, static_cast<int>(inserted_.size()), removed_); }

private:
    PointsModel& model_;
    int first_;
    std::vector<PointsModel::Row> removed_;
    std::vector<PointsModel::Row> inserted_;
};

PointsModel::Cell makeCell(int column, const QString& text)
{
    const QString trimmed = text.trimmed();
    return {trimmed, readPointCell(column, trimmed)};
}

PointsModel::Row rowOf(const AlignmentPoint& point)
{
    return {PointsModel::Cell{shortest(point.chainage), point.chainage},
            PointsModel::Cell{shortest(point.elevation), point.elevation},
            PointsModel::Cell{shortest(point.radius), point.radius}};
}

}  // namespace

std::optional<double> readPointCell(int column, const QString& text)
{
    const std::string utf8 = text.toStdString();
    if (column == PointsModel::Chainage)
        return parseStation(utf8);
    if (column == PointsModel::Radius && trimNumberBlanks(foldNumberText(utf8)).empty())
        return 0.0;
    return parseNumber(utf8);
}

PointsModel::PointsModel(QUndoStack& undoStack, QObject* parent)
    : QAbstractTableModel(parent), undoStack_(undoStack)
{
    revalidate();
}

PointsModel::~PointsModel() = default;

int PointsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : pointCount() + 1;
}

int PointsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return isNewPointRow(section) ? QStringLiteral("*") : QString::number(section + 1);
    static const QString names[ColumnCount] = {
        QStringLiteral("桩号"),       QStringLiteral("高程"),       QStringLiteral("半径"),
        QStringLiteral("坡度(入)(%)"), QStringLiteral("坡度(出)(%)"), QStringLiteral("类型"),
        QStringLiteral("T"),          QStringLiteral("E"),          QStringLiteral("L"),
        QStringLiteral("BVC"),        QStringLiteral("EVC")};
    return section >= 0 && section < ColumnCount ? names[section] : QVariant();
}

Qt::ItemFlags PointsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() < kEditableColumns)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString PointsModel::cellText(int row, int column) const
{
    if (isNewPointRow(row))
        return {};
    if (column < kEditableColumns) {
        const Cell& cell = rows_[row][column];
        if (!cell.value || cell.text.isEmpty())
            return cell.text;
        if (column == Chainage)
            return qs(formatStation(*cell.value));
        if (column == Elevation)
            return qs(formatFixed3(*cell.value));
        return shortest(*cell.value);
    }
    const VerticalAlignment* shown = alignment();
    if (!shown || row >= static_cast<int>(shown->curves().size()))
        return {};
    const PointCurve& curve = shown->curves()[row];
    if (column == Kind) {
        if (row == 0)
            return QStringLiteral("起点");
        if (row + 1 == pointCount())
            return QStringLiteral("终点");
        return curve.hasCurve() ? QString::fromUtf8(curveKindText(curve.kind)) : QStringLiteral("无竖曲线");
    }
    const CurveFigures figures = lastValidFigures_->curve(static_cast<std::size_t>(row));
    switch (column) {
    case GradeIn: return figureText(figures.gradeInPercent);
    case GradeOut: return figureText(figures.gradeOutPercent);
    default: break;
    }
    if (!curve.hasCurve())
        return {};
    switch (column) {
    case T: return qs(figures.tangentLength.text());
    case E: return qs(figures.externalDistance.text());
    case L: return qs(figures.curveLength.text());
    case Bvc: return qs(formatStation(figures.curveStart));
    case Evc: return qs(formatStation(figures.curveEnd));
    default: return {};
    }
}

// What an editor starts from: the figure in full, K notation for a chainage
// whose K form gives it back exactly.
QString PointsModel::editText(int row, int column) const
{
    if (isNewPointRow(row) || column >= kEditableColumns)
        return {};
    const Cell& cell = rows_[row][column];
    if (!cell.value || cell.text.isEmpty())
        return cell.text;
    if (column == Chainage) {
        const QString station = qs(formatStation(*cell.value));
        if (parseStation(station.toStdString()) == *cell.value)
            return station;
    }
    return shortest(*cell.value);
}

QVariant PointsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole: return cellText(row, column);
    case Qt::EditRole: return editText(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column == Kind ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
    case Qt::BackgroundRole:
        if (isNewPointRow(row) || column >= kEditableColumns || row >= static_cast<int>(cellProblems_.size()))
            return {};
        if (const QString& problem = cellProblems_[row][column]; !problem.isEmpty())
            return role == Qt::ToolTipRole ? QVariant(problem) : QVariant(QBrush(kProblemBackground));
        return {};
    default: return {};
    }
}

bool PointsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() >= kEditableColumns)
        return false;
    const int row = index.row();
    const Cell cell = makeCell(index.column(), value.toString());
    if (isNewPointRow(row)) {
        if (cell.text.isEmpty())
            return false;
        Row added;
        added[index.column()] = cell;
        if (index.column() != Radius)
            added[Radius] = makeCell(Radius, QString());
        pushSplice(QStringLiteral("添加点"), row, 0, {added});
        return true;
    }
    const Cell& old = rows_[row][index.column()];
    if (old.text == cell.text)
        return false;
    Row changed = rows_[row];
    changed[index.column()] = cell;
    pushSplice(QStringLiteral("编辑"), row, 1, {changed});
    return true;
}

void PointsModel::pushSplice(const QString& text, int first, int removeCount, std::vector<Row> rows)
{
    std::vector<Row> removed(rows_.begin() + first, rows_.begin() + first + removeCount);
    undoStack_.push(new SpliceCommand(*this, text, first, std::move(removed), std::move(rows)));
}

void PointsModel::splice(int first, int removeCount, const std::vector<Row>& rows)
{
    const int inserted = static_cast<int>(rows.size());
    const int common = std::min(removeCount, inserted);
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
    revalidate();
}

void PointsModel::setPoints(const std::vector<AlignmentPoint>& points)
{
    beginResetModel();
    rows_.clear();
    for (const AlignmentPoint& point : points)
        rows_.push_back(rowOf(point));
    endResetModel();
    revalidate();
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

QString PointsModel::copyText(const QModelIndexList& cells) const
{
    return tabSeparatedText(cells, pointCount(), [this](int row, int column) {
        return column < kEditableColumns ? editText(row, column) : cellText(row, column);
    });
}

std::optional<std::vector<AlignmentPoint>> PointsModel::points() const
{
    std::vector<AlignmentPoint> points;
    points.reserve(rows_.size());
    for (const Row& row : rows_) {
        if (!row[Chainage].value || !row[Elevation].value || !row[Radius].value)
            return std::nullopt;
        points.push_back({*row[Chainage].value, *row[Elevation].value, *row[Radius].value});
    }
    return points;
}

void PointsModel::revalidate()
{
    static const QString unread[kEditableColumns] = {QStringLiteral("桩号"), QStringLiteral("高程"),
                                                      QStringLiteral("半径")};
    cellProblems_.assign(rows_.size(), {});
    QStringList problems;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (int c = 0; c < kEditableColumns; ++c) {
            const Cell& cell = rows_[r][c];
            if (cell.value)
                continue;
            const QString reason = cell.text.isEmpty()
                                       ? QStringLiteral("第 %1 点：缺少%2").arg(r + 1).arg(unread[c])
                                       : QStringLiteral("第 %1 点：无法识别的%2“%3”").arg(r + 1).arg(unread[c], cell.text);
            cellProblems_[r][c] = reason;
            problems << reason;
        }
    }
    valid_ = false;
    if (problems.isEmpty()) {
        auto built = VerticalAlignment::build(*points());
        if (auto* alignment = std::get_if<VerticalAlignment>(&built)) {
            lastValid_ = std::make_shared<const VerticalAlignment>(std::move(*alignment));
            lastValidFigures_ = std::make_unique<ProfileFigures>(*lastValid_);
            valid_ = true;
        } else {
            for (const AlignmentProblem& problem : std::get<std::vector<AlignmentProblem>>(built)) {
                const QString message = qs(problem.message);
                problems << message;
                if (problem.point < 0 || problem.point >= pointCount())
                    continue;
                auto& marks = cellProblems_[problem.point];
                auto mark = [&](int c) { marks[c] = marks[c].isEmpty() ? message : marks[c] + '\n' + message; };
                if (problem.field == PointField::Whole)
                    for (int c = 0; c < kEditableColumns; ++c)
                        mark(c);
                else
                    mark(problem.field == PointField::Chainage ? Chainage
                         : problem.field == PointField::Elevation ? Elevation
                                                                  : Radius);
            }
        }
    }
    problemCount_ = static_cast<int>(problems.size());
    problemText_ = problems.isEmpty() ? QString() : problems.front();
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(pointCount() - 1, ColumnCount - 1));
    emit pointsChanged();
}

}  // namespace talvenor
