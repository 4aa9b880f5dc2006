#include "ui/profile/points_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

#include "calc/report_tables.h"
#include "calc/number_text.h"
#include "calc/station_text.h"
#include "ui/profile/point_entry.h"
#include "ui/profile/selection_text.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString figureText(const std::optional<Fixed3>& figure) { return figure ? qs(figure->text()) : QString(); }

const QColor kProblemBackground(255, 210, 210);

}  // namespace

PointsModel::Cell PointsModel::makeCell(int column, const QString& text)
{
    const QString trimmed = text.trimmed();
    return {trimmed, readPointCell(column, trimmed)};
}

PointsModel::Row PointsModel::rowOf(const AlignmentPoint& point)
{
    return {PointsModel::Cell{shortest(point.chainage), point.chainage},
            PointsModel::Cell{shortest(point.elevation), point.elevation},
            PointsModel::Cell{shortest(point.radius), point.radius},
            PointsModel::Cell{QString::fromStdString(point.remark), 0.0}};
}

std::vector<PointsModel::Row> PointsModel::rowsOf(const std::vector<AlignmentPoint>& points)
{
    std::vector<PointsModel::Row> rows;
    rows.reserve(points.size());
    for (const AlignmentPoint& point : points)
        rows.push_back(rowOf(point));
    return rows;
}

std::optional<double> readPointCell(int column, const QString& text)
{
    if (column == PointsModel::Remark)
        return 0.0;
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
        QStringLiteral("备注"),       QStringLiteral("坡度(入)(%)"), QStringLiteral("坡度(出)(%)"), QStringLiteral("坡长"),
        QStringLiteral("类型"),       QStringLiteral("T"),          QStringLiteral("E"),          QStringLiteral("L"),
        QStringLiteral("BVC"),        QStringLiteral("EVC")};
    return section >= 0 && section < ColumnCount ? names[section] : QVariant();
}

Qt::ItemFlags PointsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() < kEditableColumns)
        flags |= Qt::ItemIsEditable;
    else if (index.isValid() && alignment() && takesEntry(index.column(), std::size_t(index.row()), rows_.size()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString PointsModel::cellText(int row, int column) const
{
    if (isNewPointRow(row))
        return {};
    if (column < kEditableColumns) {
        const Cell& cell = rows_[row][column];
        if (!cell.value || cell.text.isEmpty() || column == Remark)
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
    case GradeLength: return figureText(figures.gradeLength);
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
    if (isNewPointRow(row))
        return {};
    if (column >= kEditableColumns)
        return isEntryColumn(column) ? cellText(row, column) : QString();
    const Cell& cell = rows_[row][column];
    if (!cell.value || cell.text.isEmpty() || column == Remark)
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
        if (column == Remark)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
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
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.column() >= kEditableColumns)
        return setEntry(index, value.toString());
    const int row = index.row();
    const Cell cell = makeCell(index.column(), value.toString());
    if (isNewPointRow(row)) {
        if (cell.text.isEmpty())
            return false;
        Row added;
        added[index.column()] = cell;
        if (index.column() != Radius)
            added[Radius] = makeCell(Radius, QString());
        if (index.column() != Remark)
            added[Remark] = makeCell(Remark, QString());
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

// A typed grade, grade length, T, E or L: the edit it makes of the points,
// or why not. The text shown is no change (it is rounded).
bool PointsModel::setEntry(const QModelIndex& index, const QString& text)
{
    const std::size_t k = std::size_t(index.row());
    if (!(flags(index) & Qt::ItemIsEditable) || text.trimmed() == editText(index.row(), index.column()))
        return false;
    const PointsEdit edit = entryEdit(alignment()->points(), k, index.column(), text);
    if (!edit.done()) {
        emit editRefused(qs(edit.refusal));
        return false;
    }
    return setPointsEdited(entryUndoText(index.column()), edit.points);
}

void PointsModel::setPoints(const std::vector<AlignmentPoint>& points)
{
    const bool live = liveStart_.has_value();
    liveStart_.reset();
    beginResetModel();
    rows_ = rowsOf(points);
    // A new set of points owes nothing to the last: no older profile stands in for it.
    lastValid_.reset();
    lastValidFigures_.reset();
    endResetModel();
    if (live)
        emit liveEditCancelled();
    revalidate();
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
        points.push_back({*row[Chainage].value, *row[Elevation].value, *row[Radius].value, row[Remark].text.toStdString()});
    }
    return points;
}

// A point's grades and curve figures rest on the point before it and the two
// after it; its marks are its own. So a valid profile that stays valid after
// rows are replaced by as many changes in the rows from two before the first
// replaced to one after the last, and in those whose marks changed; any
// other change shows everywhere.
std::pair<int, int> PointsModel::changedRows(const ReplacedRows& replaced) const
{
    const int last = pointCount() - 1;
    if (!replaced.wasValid || !valid_ || replaced.problems.size() != cellProblems_.size())
        return {0, last};
    int top = std::max(replaced.first - 2, 0);
    int bottom = std::min(replaced.first + replaced.count, last);
    for (int r = 0; r <= last; ++r) {
        if (replaced.problems[std::size_t(r)] != cellProblems_[std::size_t(r)]) {
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    return {top, bottom};
}

void PointsModel::revalidate(const ReplacedRows* replaced)
{
    static const QString unread[kFigureColumns] = {QStringLiteral("桩号"), QStringLiteral("高程"),
                                                    QStringLiteral("半径")};
    cellProblems_.assign(rows_.size(), {});
    QStringList problems;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (int c = 0; c < kFigureColumns; ++c) {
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
            auto latest = std::make_shared<const VerticalAlignment>(std::move(*alignment));
            auto figures = std::make_unique<ProfileFigures>(*latest);
            if (lastValidFigures_)
                figures->takeCurvesFrom(*lastValidFigures_);
            lastValidFigures_ = std::move(figures);  // before the alignment the old figures refer to goes
            lastValid_ = std::move(latest);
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
                    for (int c = 0; c < kFigureColumns; ++c)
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
    if (!rows_.empty()) {
        const auto [top, bottom] = replaced ? changedRows(*replaced) : std::pair(0, pointCount() - 1);
        emit dataChanged(index(top, 0), index(bottom, ColumnCount - 1));
    }
    emit pointsChanged();
}

}  // namespace talvenor
