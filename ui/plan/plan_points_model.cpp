#include "ui/plan/plan_points_model.h"

#include <QBrush>
#include <QColor>

#include "calc/station_text.h"
#include "ui/profile/job_document.h"

namespace talvenor {
namespace {

const char* const kHeader[] = {"交点号", "X (北)", "Y (东)", "R", "Ls1", "Ls2"};

std::optional<PlanField> fieldOf(int column)
{
    switch (column) {
    case PlanPointsModel::Name: return PlanField::Name;
    case PlanPointsModel::X: return PlanField::X;
    case PlanPointsModel::Y: return PlanField::Y;
    case PlanPointsModel::Radius: return PlanField::Radius;
    case PlanPointsModel::SpiralIn: return PlanField::SpiralIn;
    case PlanPointsModel::SpiralOut: return PlanField::SpiralOut;
    default: return std::nullopt;
    }
}

double& figureOf(IntersectionPoint& p, int column)
{
    switch (column) {
    case PlanPointsModel::X: return p.x;
    case PlanPointsModel::Y: return p.y;
    case PlanPointsModel::Radius: return p.radius;
    case PlanPointsModel::SpiralIn: return p.spiralIn;
    default: return p.spiralOut;
    }
}

}  // namespace

PlanPointsModel::PlanPointsModel(JobDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), solution_(document.solution())
{
}

void PlanPointsModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    const bool sameRows = solution_ && solution_->planLayout.points.size() == solution->planLayout.points.size();
    if (!sameRows)
        beginResetModel();
    solution_ = solution;
    if (!sameRows)
        endResetModel();
    else if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int PlanPointsModel::pointCount() const { return int(solution_->planLayout.points.size()); }

int PlanPointsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pointCount() + 1; }

int PlanPointsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString PlanPointsModel::problemAt(int row, int column) const
{
    const std::optional<PlanField> field = fieldOf(column);
    QStringList problems;
    for (const PlanProblem& p : solution_->planProblems)
        if (p.point == row && (p.field == field || (p.field == PlanField::Whole && column == Name)))
            problems << QString::fromStdString(p.message);
    return problems.join(QChar(u'\n'));
}

QVariant PlanPointsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (isNewPointRow(row))
        return {};
    const std::vector<IntersectionPoint>& points = solution_->planLayout.points;
    IntersectionPoint p = points[std::size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        if (column == Name)
            return QString::fromStdString(intersectionName(points, std::size_t(row)));
        return QString::fromStdString(formatFixed3(figureOf(p, column)));
    case Qt::EditRole:
        if (column == Name)
            return QString::fromStdString(p.name);
        return QString::fromStdString(formatFixed3(figureOf(p, column)));
    case Qt::TextAlignmentRole:
        return column == Name ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ToolTipRole: {
        const QString problem = problemAt(row, column);
        return problem.isEmpty() ? QVariant() : QVariant(problem);
    }
    case Qt::BackgroundRole:
        return problemAt(row, column).isEmpty() ? QVariant() : QVariant(QBrush(QColor(255, 210, 210)));
    default: return {};
    }
}

QVariant PlanPointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(kHeader[section]) : QVariant();
    return isNewPointRow(section) ? QStringLiteral("*") : QString::number(section + 1);
}

Qt::ItemFlags PlanPointsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const bool figure = index.column() == X || index.column() == Y;
    if (!isNewPointRow(index.row()) || figure)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PlanPointsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    const int column = index.column();
    PlanLayout plan = document_.job().plan;
    const std::string text = value.toString().trimmed().toStdString();
    if (column == Name) {
        if (isNewPointRow(row))
            return false;
        plan.points[std::size_t(row)].name = text;
        return document_.setPlan(QStringLiteral("修改交点号"), std::move(plan));
    }
    const std::optional<double> figure = parseNumber(text);
    if (!figure) {
        emit editRefused(QStringLiteral("“%1”不是数字：%2 请输入米数").arg(value.toString(), QString::fromUtf8(kHeader[column])));
        return false;
    }
    if (isNewPointRow(row)) {
        IntersectionPoint p;
        if (!plan.points.empty()) {
            p.x = plan.points.back().x;
            p.y = plan.points.back().y;
        }
        figureOf(p, column) = *figure;
        plan.points.push_back(p);
        return document_.setPlan(QStringLiteral("添加交点"), std::move(plan));
    }
    figureOf(plan.points[std::size_t(row)], column) = *figure;
    const QString name = QString::fromStdString(intersectionName(plan.points, std::size_t(row)));
    return document_.setPlan(QStringLiteral("修改 %1 的 %2").arg(name, QString::fromUtf8(kHeader[column])), std::move(plan));
}

}  // namespace talvenor
