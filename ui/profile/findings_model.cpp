#include "ui/profile/findings_model.h"

#include <QColor>

#include <algorithm>

#include "calc/station_text.h"

namespace talvenor {

void FindingsModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    if (solution_ && solution_->findings == solution->findings && solution_->shown == solution->shown
        && solution_->plan == solution->plan && solution_->stationing.breaks() == solution->stationing.breaks()) {
        solution_ = solution;
        return;
    }
    // As many findings as before (the usual case after an edit of one point):
    // the rows stay, and so do the view's scroll position and selection.
    const bool sameRows = solution_ && !solution->findings.empty() && solution->findings.size() == findings().size();
    if (!sameRows)
        beginResetModel();
    solution_ = solution;
    if (sameRows)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    else
        endResetModel();
}

const std::vector<DesignFinding>& FindingsModel::findings() const
{
    static const std::vector<DesignFinding> none;
    return solution_ ? solution_->findings : none;
}

int FindingsModel::pointOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    const DesignFinding& finding = findings()[std::size_t(row)];
    if (isPlanSubject(finding.subject))
        return -1;
    if (finding.feature < 0 || !solution_->shown)
        return finding.point;
    // A route feature's finding is at its station: the point at or before it.
    const auto& points = solution_->shown->points();
    const auto after = std::upper_bound(points.begin(), points.end(), finding.station,
                                        [](double station, const AlignmentPoint& p) { return station < p.chainage; });
    return int(std::max<std::ptrdiff_t>(after - points.begin() - 1, 0));
}

int FindingsModel::intersectionOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    const DesignFinding& finding = findings()[std::size_t(row)];
    return isPlanSubject(finding.subject) ? finding.point : -1;
}

int FindingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(findings().size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const QString names[] = {QStringLiteral("严重程度"), QStringLiteral("位置"), QStringLiteral("说明")};
    return section >= 0 && section < 3 ? names[section] : QVariant();
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DesignFinding& finding = findings()[std::size_t(index.row())];
    if (role == Qt::ForegroundRole && index.column() == 0)
        return needsAttention(finding.severity) ? QColor(192, 0, 0) : QColor(160, 96, 0);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return QString::fromUtf8(findingSeverityText(finding.severity));
    case 1:
        if (isPlanSubject(finding.subject)) {
            const HorizontalAlignment* plan = solution_->plan.get();
            if (!plan || finding.point < 0 || finding.point >= static_cast<int>(plan->points().size()))
                return QString::fromStdString(solution_->stationing.text(finding.station));
            return QStringLiteral("%1 %2").arg(QString::fromStdString(plan->pointName(std::size_t(finding.point))),
                                               QString::fromStdString(solution_->stationing.text(finding.station)));
        }
        if (finding.feature >= 0)
            return QString::fromStdString(solution_->stationing.text(finding.station));
        if (!solution_->shown || finding.point < 0 || finding.point >= static_cast<int>(solution_->shown->points().size()))
            return QString();
        return QStringLiteral("第 %1 点 %2").arg(finding.point + 1).arg(QString::fromStdString(
            solution_->stationing.text(solution_->shown->points()[std::size_t(finding.point)].chainage)));
    default: return QString::fromStdString(finding.message);
    }
}

}  // namespace talvenor
