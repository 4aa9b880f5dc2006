#include "ui/profile/chain_breaks_model.h"

#include <QBrush>
#include <QColor>

#include <set>

#include "calc/station_text.h"
#include "ui/profile/job_document.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const char* const kColumnNames[] = {"断前桩号", "断后桩号", "类型", "长度(m)", "连续里程(m)", "说明"};
const QColor kProblemBackground(255, 210, 210);

}  // namespace

ChainBreaksModel::ChainBreaksModel(JobDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), solution_(document.solution())
{
}

void ChainBreaksModel::showSolution(const std::shared_ptr<const JobSolution>& solution)
{
    if (solution_->chainBreaks == solution->chainBreaks && solution_->chainBreakProblems == solution->chainBreakProblems) {
        solution_ = solution;
        return;
    }
    beginResetModel();
    solution_ = solution;
    endResetModel();
}

int ChainBreaksModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : breakCount() + 1; }
int ChainBreaksModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ChainBreaksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return isNewBreakRow(section) ? QStringLiteral("*") : QString::number(section + 1);
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kColumnNames[section]) : QVariant();
}

Qt::ItemFlags ChainBreaksModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == Back || index.column() == Ahead || index.column() == Note))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ChainBreaksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    if (isNewBreakRow(row)) {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return role == Qt::ToolTipRole && column == Back ? QStringLiteral("输入断前桩号和断后桩号，添加断链") : QVariant();
        const std::optional<double>& draft = column == Back ? draftBack_ : column == Ahead ? draftAhead_ : std::nullopt;
        if (column == Note)
            return draftNote_;
        return draft ? qs(formatStation(*draft)) : QString();
    }
    const ChainBreak& b = solution_->chainBreaks[std::size_t(row)];
    const bool valid = solution_->chainBreakProblems.empty();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case Back: return qs(formatStation(b.back));
        case Ahead: return qs(formatStation(b.ahead));
        case Kind: return QString::fromUtf8(chainBreakKindText(chainBreakKind(b)));
        case Length: return qs(chainBreakLength(b).text());
        case Position: return valid ? qs(solution_->stationing.breakPosition(std::size_t(row)).text()) : QString();
        case Note: return qs(b.note);
        default: return {};
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column == Note || column == Kind ? Qt::AlignLeft | Qt::AlignVCenter
                                                                    : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ToolTipRole: {
        // A problem names its break by number.
        const QString mark = QStringLiteral("第 %1 处断链").arg(row + 1);
        QString problems;
        for (const std::string& p : solution_->chainBreakProblems)
            if (qs(p).startsWith(mark))
                problems += (problems.isEmpty() ? QString() : QStringLiteral("\n")) + qs(p);
        if (problems.isEmpty() || (column != Back && column != Ahead))
            return {};
        return role == Qt::ToolTipRole ? QVariant(problems) : QVariant(QBrush(kProblemBackground));
    }
    default: return {};
    }
}

bool ChainBreaksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row(), column = index.column();
    const QString text = value.toString().trimmed();
    std::optional<double> station;
    if (column != Note) {
        station = parseStation(text.toStdString());
        if (!station) {
            emit editRefused(text.isEmpty() ? QStringLiteral("%1不能为空").arg(QString::fromUtf8(kColumnNames[column]))
                                            : QStringLiteral("无法识别的%1“%2”").arg(QString::fromUtf8(kColumnNames[column]), text));
            return false;
        }
    }
    ChainBreaks breaks = solution_->chainBreaks;
    if (isNewBreakRow(row)) {
        if (column == Back)
            draftBack_ = station;
        else if (column == Ahead)
            draftAhead_ = station;
        else
            draftNote_ = text;
        emit dataChanged(index, index);
        if (!draftBack_ || !draftAhead_)
            return true;
        breaks.push_back({*draftBack_, *draftAhead_, draftNote_.toStdString()});
        draftBack_.reset();
        draftAhead_.reset();
        draftNote_.clear();
        return commit(QStringLiteral("添加断链"), std::move(breaks));
    }
    ChainBreak& b = breaks[std::size_t(row)];
    if (column == Back)
        b.back = *station;
    else if (column == Ahead)
        b.ahead = *station;
    else
        b.note = text.toStdString();
    return commit(QStringLiteral("编辑断链"), std::move(breaks));
}

bool ChainBreaksModel::commit(const QString& text, ChainBreaks breaks)
{
    std::size_t unlabelled = 0;
    const bool changed = document_.setChainBreaks(text, std::move(breaks), &unlabelled);
    if (unlabelled > 0)
        emit stationsUnlabelled(int(unlabelled));
    return changed;
}

void ChainBreaksModel::removeBreaks(const QList<int>& rows)
{
    std::set<int, std::greater<>> order;
    for (int row : rows)
        if (row >= 0 && row < breakCount())
            order.insert(row);
    if (order.empty())
        return;
    ChainBreaks breaks = solution_->chainBreaks;
    for (int row : order)
        breaks.erase(breaks.begin() + row);
    commit(QStringLiteral("删除断链"), std::move(breaks));
}

}  // namespace talvenor
