#include "ui/profile/points_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "calc/number_text.h"
#include "calc/report_tables.h"
#include "calc/station_text.h"
#include "ui/profile/job_document.h"
#include "ui/profile/point_entry.h"
#include "ui/profile/selection_text.h"
#include "ui/profile/station_entry.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

QString figureText(const std::optional<Fixed3>& figure) { return figure ? qs(figure->text()) : QString(); }

const QColor kProblemBackground(255, 210, 210);
// The derived figures of the last valid profile, kept while a point is wrong.
const QColor kOldFigureText(140, 140, 140);

}  // namespace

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

PointsModel::PointsModel(JobDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), solution_(document.solution())
{
    markProblems();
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
    else if (index.isValid() && alignment() && takesEntry(index.column(), std::size_t(index.row()), std::size_t(pointCount())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

std::optional<std::vector<AlignmentPoint>> PointsModel::points() const
{
    if (!solution_->unread.empty())
        return std::nullopt;
    return solution_->points.vector();
}

QString PointsModel::problemText() const
{
    return solution_->problems.empty() ? QString() : qs(solution_->problems.front().message);
}

PointEntry PointsModel::entry(int row) const
{
    if (isNewPointRow(row)) {
        // A new point's figures are missing until typed; its radius is none.
        PointEntry added;
        added.unread[std::size_t(PointField::Chainage)] = std::string();
        added.unread[std::size_t(PointField::Elevation)] = std::string();
        return added;
    }
    PointEntry e{solution_->points[std::size_t(row)], {}};
    for (const UnreadFigure& u : solution_->unread)
        if (u.point == std::size_t(row))
            e.unread[std::size_t(u.field)] = u.text;
    return e;
}

QString PointsModel::cellText(int row, int column) const
{
    if (isNewPointRow(row))
        return {};
    const AlignmentPoint& point = solution_->points[std::size_t(row)];
    if (column < kEditableColumns) {
        if (column == Remark)
            return qs(point.remark);
        const PointEntry typed = entry(row);
        if (const auto& unread = typed.unread[std::size_t(column)])
            return qs(*unread);
        if (column == Chainage)
            return qs(solution_->stationing.text(point.chainage));
        if (column == Elevation)
            return qs(formatFixed3(point.elevation));
        return shortest(point.radius);
    }
    // While a point is wrong the figures are those of the last valid profile.
    const VerticalAlignment* shown = solution_->shown.get();
    const int k = figureRow(row);
    if (!shown || !solution_->figures || k < 0 || k >= static_cast<int>(shown->curves().size()))
        return {};
    const PointCurve& curve = shown->curves()[std::size_t(k)];
    if (column == Kind) {
        if (k == 0)
            return QStringLiteral("起点");
        if (k + 1 == static_cast<int>(shown->curves().size()))
            return QStringLiteral("终点");
        return curve.hasCurve() ? QString::fromUtf8(curveKindText(curve.kind)) : QStringLiteral("无竖曲线");
    }
    const CurveFigures figures = solution_->figures->curve(static_cast<std::size_t>(k));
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
    case Bvc: return qs(solution_->stationing.text(figures.curveStart));
    case Evc: return qs(solution_->stationing.text(figures.curveEnd));
    default: return {};
    }
}

// What an editor starts from: the figure in full, a station in K notation
// where that gives it back exactly.
QString PointsModel::editText(int row, int column) const
{
    if (isNewPointRow(row))
        return {};
    if (column >= kEditableColumns)
        return isEntryColumn(column) ? cellText(row, column) : QString();
    const AlignmentPoint& point = solution_->points[std::size_t(row)];
    if (column == Remark)
        return qs(point.remark);
    const PointEntry typed = entry(row);
    if (const auto& unread = typed.unread[std::size_t(column)])
        return qs(*unread);
    if (column == Chainage)
        return stationEditText(solution_->stationing, point.chainage);
    return shortest(column == Elevation ? point.elevation : point.radius);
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
    case Qt::ForegroundRole:
        if (column >= kEditableColumns && showsOldFigures())
            return QBrush(kOldFigureText);
        return {};
    case Qt::ToolTipRole:
    case Qt::BackgroundRole:
        if (isNewPointRow(row) || column >= kFigureColumns || row >= static_cast<int>(cellProblems_.size()))
            return {};
        if (const QString& problem = cellProblems_[std::size_t(row)][std::size_t(column)]; !problem.isEmpty())
            return role == Qt::ToolTipRole ? QVariant(problem) : QVariant(QBrush(kProblemBackground));
        return {};
    default: return {};
    }
}

bool PointsModel::showsOldFigures() const { return !solution_->alignment && solution_->shown; }

int PointsModel::figureRow(int row) const
{
    if (solution_->alignment)
        return row;
    return row >= 0 && row < static_cast<int>(shownRows_.size()) ? shownRows_[std::size_t(row)] : -1;
}

// The rows before the first that differs from the last valid profile stand
// for its points at the same place, those after the last that differs for
// its points as far from its end; with as many points as it had, every row
// stands for its own (a figure typed wrong in a row leaves it in its place).
void PointsModel::matchShownRows()
{
    shownRows_.clear();
    if (!showsOldFigures())
        return;
    const std::vector<AlignmentPoint>& old = solution_->shown->points();
    const int n = pointCount(), m = static_cast<int>(old.size());
    shownRows_.assign(std::size_t(n), -1);
    if (n == m) {
        for (int r = 0; r < n; ++r)
            shownRows_[std::size_t(r)] = r;
        return;
    }
    auto same = [&](int r, int k) {
        const AlignmentPoint& p = solution_->points[std::size_t(r)];
        const AlignmentPoint& q = old[std::size_t(k)];
        return p.chainage == q.chainage && p.elevation == q.elevation && p.radius == q.radius;
    };
    int front = 0;
    while (front < n && front < m && same(front, front)) {
        shownRows_[std::size_t(front)] = front;
        ++front;
    }
    for (int back = 1; back <= std::min(n - front, m - front) && same(n - back, m - back); ++back)
        shownRows_[std::size_t(n - back)] = m - back;
}

void PointsModel::markProblems()
{
    matchShownRows();
    cellProblems_.assign(solution_->points.size(), {});
    for (const AlignmentProblem& problem : solution_->problems) {
        if (problem.point < 0 || problem.point >= pointCount())
            continue;
        auto& marks = cellProblems_[std::size_t(problem.point)];
        const QString message = qs(problem.message);
        auto mark = [&](int c) {
            QString& m = marks[std::size_t(c)];
            m = m.isEmpty() ? message : m + '\n' + message;
        };
        if (problem.field == PointField::Whole)
            for (int c = 0; c < kFigureColumns; ++c)
                mark(c);
        else
            mark(int(problem.field));
    }
}

// A point's grades and curve figures rest on the point before it and the
// two after it, its marks on itself. So when a profile stays a profile,
// rows replaced by others change the rows from two before them to one after
// them, and those whose marks changed; any other change shows everywhere.
void PointsModel::showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update)
{
    if (update.reset) {
        beginResetModel();
        solution_ = solution;
        markProblems();
        endResetModel();
        return;
    }
    const bool wasCurrent = solution_->current();
    const auto before = std::move(cellProblems_);
    const int first = update.firstPoint;
    const int common = std::min(update.removedPoints, update.insertedPoints);
    if (update.insertedPoints > update.removedPoints) {
        // Points added at the end take the place of the new-point row, which
        // moves down: a cell being typed in stays with its point.
        const int shift = first + common == pointCount() ? 1 : 0;
        beginInsertRows({}, first + common + shift, first + update.insertedPoints - 1 + shift);
        solution_ = solution;
        endInsertRows();
    } else if (update.removedPoints > update.insertedPoints) {
        beginRemoveRows({}, first + common, first + update.removedPoints - 1);
        solution_ = solution;
        endRemoveRows();
    } else {
        solution_ = solution;
    }
    markProblems();
    const int last = pointCount() - 1;
    if (last < 0)
        return;
    int top = 0, bottom = last;
    const bool sameRows = update.change.points && update.insertedPoints == update.removedPoints
                          && before.size() == cellProblems_.size();
    if (sameRows && wasCurrent && solution_->current()) {
        top = std::max(first - 2, 0);
        bottom = std::min(first + update.insertedPoints, last);
        for (int r = 0; r <= last; ++r) {
            if (before[std::size_t(r)] != cellProblems_[std::size_t(r)]) {
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    } else if (!update.change.points && !update.change.chainBreaks) {
        return;  // the points and their labels are as they were
    }
    emit dataChanged(index(top, 0), index(bottom, ColumnCount - 1));
}

QString PointsModel::copyText(const QModelIndexList& cells) const
{
    return tabSeparatedText(cells, pointCount(), [this](int row, int column) {
        return column < kEditableColumns ? editText(row, column) : cellText(row, column);
    });
}

}  // namespace talvenor
