#include "ui/profile/route_features_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QUndoStack>

#include <algorithm>
#include <set>

#include "calc/route_feature_rules.h"
#include "calc/station_text.h"
#include "ui/profile/job_document.h"
#include "ui/profile/station_entry.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

const QColor kBrokenBackground(255, 210, 210);

const char* const kColumnNames[] = {"类型", "桩号", "终点桩号", "名称", "最低高程", "最高高程", "说明", "固定"};

}  // namespace

// The feature with the typed text in one column, or why the text is not taken.
std::optional<RouteFeature> RouteFeaturesModel::withCell(RouteFeature feature, int column, const QString& typed,
                                                        QString* refusal) const
{
    const Stationing& stationing = solution_->stationing;
    std::string stationProblem;
    // A station that reads but names no place, or two, says so.
    auto station = [&](const std::string& text) -> std::optional<double> {
        const auto split = splitOccurrenceMark(text);
        const std::optional<double> labelled = split ? parseStation(split->first) : std::nullopt;
        if (!labelled)
            return std::nullopt;
        const Stationing::Reading reading = stationing.locate(*labelled, split->second);
        stationProblem = reading.problem;
        return reading.continuous;
    };
    const QString text = typed.trimmed();
    const std::string utf8 = text.toStdString();
    auto optionalFigure = [&](std::optional<double>& target, bool isStation) {
        if (text.isEmpty()) {
            target.reset();
            return true;
        }
        target = isStation ? station(utf8) : parseNumber(utf8);
        return target.has_value();
    };
    bool reads = true;
    switch (column) {
    case RouteFeaturesModel::Type:
        if (const auto type = routeFeatureTypeOf(utf8))
            feature.type = *type;
        else
            reads = false;
        break;
    case RouteFeaturesModel::Station:
        if (const auto at = station(utf8))
            feature.station = *at;
        else
            reads = false;
        break;
    case RouteFeaturesModel::EndStation: reads = optionalFigure(feature.endStation, true); break;
    case RouteFeaturesModel::Name: feature.name = utf8; break;
    case RouteFeaturesModel::MinElevation: reads = optionalFigure(feature.minElevation, false); break;
    case RouteFeaturesModel::MaxElevation: reads = optionalFigure(feature.maxElevation, false); break;
    case RouteFeaturesModel::Note: feature.note = utf8; break;
    case RouteFeaturesModel::Fixed:
        if (text == QStringLiteral("是"))
            feature.fixed = true;
        else if (text.isEmpty() || text == QStringLiteral("否"))
            feature.fixed = false;
        else
            reads = false;
        break;
    default: return std::nullopt;
    }
    if (!reads) {
        const bool ambiguous = !text.isEmpty() && !stationProblem.empty();
        *refusal = column == RouteFeaturesModel::Fixed ? QStringLiteral("固定应为“是”或“否”，而不是“%1”").arg(text)
                   : text.isEmpty() ? QStringLiteral("%1不能为空").arg(QString::fromUtf8(kColumnNames[column]))
                   : ambiguous    ? qs(stationProblem)
                                  : QStringLiteral("无法识别的%1“%2”").arg(QString::fromUtf8(kColumnNames[column]), text);
        return std::nullopt;
    }
    if (const std::string problem = routeFeatureProblem(feature); !problem.empty()) {
        *refusal = qs(problem);
        return std::nullopt;
    }
    return feature;
}

QString RouteFeaturesModel::displayText(const RouteFeature& f, int column) const
{
    auto optional = [this](const std::optional<double>& value, bool station) {
        if (!value)
            return QString();
        return qs(station ? solution_->stationing.text(*value) : formatFixed3(*value));
    };
    switch (column) {
    case RouteFeaturesModel::Type: return qs(routeFeatureTypeText(f.type));
    case RouteFeaturesModel::Station: return qs(solution_->stationing.text(f.station));
    case RouteFeaturesModel::EndStation: return optional(f.endStation, true);
    case RouteFeaturesModel::Name: return qs(f.name);
    case RouteFeaturesModel::MinElevation: return optional(f.minElevation, false);
    case RouteFeaturesModel::MaxElevation: return optional(f.maxElevation, false);
    case RouteFeaturesModel::Note: return qs(f.note);
    case RouteFeaturesModel::Fixed: return f.fixed ? QStringLiteral("是") : QString();
    default: return {};
    }
}

// What an editor starts from: figures in full, K notation for a station
// whose K form gives it back exactly.
QString RouteFeaturesModel::editText(const RouteFeature& f, int column) const
{
    auto station = [this](double value) { return stationEditText(solution_->stationing, value); };
    switch (column) {
    case RouteFeaturesModel::Station: return station(f.station);
    case RouteFeaturesModel::EndStation: return f.endStation ? station(*f.endStation) : QString();
    case RouteFeaturesModel::MinElevation: return f.minElevation ? shortest(*f.minElevation) : QString();
    case RouteFeaturesModel::MaxElevation: return f.maxElevation ? shortest(*f.maxElevation) : QString();
    default: return displayText(f, column);
    }
}

RouteFeaturesModel::RouteFeaturesModel(JobDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), solution_(document.solution())
{
    markFindings();
}

RouteFeaturesModel::~RouteFeaturesModel() = default;

QStringList RouteFeaturesModel::typeNames()
{
    QStringList names;
    for (RouteFeatureType type : {RouteFeatureType::Control, RouteFeatureType::Bridge, RouteFeatureType::Culvert,
                                  RouteFeatureType::Underpass, RouteFeatureType::Crossing, RouteFeatureType::Benchmark,
                                  RouteFeatureType::Other})
        names << qs(routeFeatureTypeText(type));
    return names;
}

int RouteFeaturesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : featureCount() + 1;
}

int RouteFeaturesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RouteFeaturesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return isNewFeatureRow(section) ? QStringLiteral("*") : QString::number(section + 1);
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kColumnNames[section]) : QVariant();
}

Qt::ItemFlags RouteFeaturesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Fixed)
        flags |= isNewFeatureRow(index.row()) ? Qt::NoItemFlags : Qt::ItemIsUserCheckable;
    else if (index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RouteFeaturesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > featureCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    if (isNewFeatureRow(row)) {
        if (role == Qt::ToolTipRole && column == Station)
            return QStringLiteral("在此输入桩号，添加控制点或构造物");
        return {};
    }
    const RouteFeature& f = features()[std::size_t(row)];
    const QString broken = row < static_cast<int>(findings_.size()) ? findings_[row] : QString();
    if (column == Fixed && role == Qt::DisplayRole)
        return {};  // the check box says it
    if (column == Fixed && role == Qt::CheckStateRole)
        return f.fixed ? Qt::Checked : Qt::Unchecked;
    switch (role) {
    case Qt::DisplayRole: return displayText(f, column);
    case Qt::EditRole: return editText(f, column);
    case Qt::TextAlignmentRole: {
        const bool text = column == Type || column == Name || column == Note;
        return QVariant::fromValue(text ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: return broken.isEmpty() ? QVariant() : QVariant(QBrush(kBrokenBackground));
    case Qt::ToolTipRole: return broken.isEmpty() ? QVariant() : QVariant(broken);
    default: return {};
    }
}

bool RouteFeaturesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() > featureCount())
        return false;
    const bool checkBox = index.column() == Fixed && role == Qt::CheckStateRole;
    if (role != Qt::EditRole && !checkBox)
        return false;
    const int row = index.row();
    const QString text = !checkBox ? value.toString()
                         : value.toInt() == Qt::Checked ? QStringLiteral("是")
                                                         : QStringLiteral("否");
    if (checkBox && isNewFeatureRow(row))
        return false;
    if (isNewFeatureRow(row)) {
        if (text.trimmed().isEmpty())
            return false;
        if (index.column() != Station) {
            emit editRefused(QStringLiteral("新的控制点或构造物请先输入桩号"));
            return false;
        }
    } else if (text.trimmed() == editText(features()[std::size_t(row)], index.column())) {
        return false;
    }
    QString refusal;
    const RouteFeature base = isNewFeatureRow(row) ? RouteFeature{} : features()[std::size_t(row)];
    const std::optional<RouteFeature> changed = withCell(base, index.column(), text, &refusal);
    if (!changed) {
        emit editRefused(refusal);
        return false;
    }
    if (!isNewFeatureRow(row) && *changed == base)
        return false;
    if (isNewFeatureRow(row))
        return document_.spliceFeatures(QStringLiteral("添加控制点与构造物"), std::size_t(row), 0, {*changed});
    return document_.spliceFeatures(QStringLiteral("编辑控制点与构造物"), std::size_t(row), 1, {*changed});
}

void RouteFeaturesModel::replaceAll(RouteFeatures features, const QString& text)
{
    document_.spliceFeatures(text, 0, std::size_t(featureCount()), std::move(features));
}

void RouteFeaturesModel::addFeature(int row, const RouteFeature& feature)
{
    row = std::clamp(row, 0, featureCount());
    document_.spliceFeatures(QStringLiteral("添加控制点与构造物"), std::size_t(row), 0, {feature});
}

void RouteFeaturesModel::removeFeatures(const QList<int>& rows)
{
    std::set<int, std::greater<>> order;
    for (int row : rows)
        if (row >= 0 && row < featureCount())
            order.insert(row);
    if (order.empty())
        return;
    QUndoStack& undo = document_.undoStack();
    undo.beginMacro(QStringLiteral("删除控制点与构造物"));
    for (int row : order)
        document_.spliceFeatures(QStringLiteral("删除控制点与构造物"), std::size_t(row), 1, {});
    undo.endMacro();
}

void RouteFeaturesModel::showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update)
{
    if (update.reset) {
        beginResetModel();
        solution_ = solution;
        markFindings();
        endResetModel();
        return;
    }
    const bool labelsChanged = update.change.chainBreaks;
    if (update.change.features) {
        const int first = update.firstFeature;
        const int common = std::min(update.removedFeatures, update.insertedFeatures);
        if (update.insertedFeatures > update.removedFeatures) {
            // Features added at the end take the place of the new-feature row,
            // which moves down: a cell being typed in stays with its feature.
            const int shift = first + common == featureCount() ? 1 : 0;
            beginInsertRows({}, first + common + shift, first + update.insertedFeatures - 1 + shift);
            solution_ = solution;
            endInsertRows();
        } else if (update.removedFeatures > update.insertedFeatures) {
            beginRemoveRows({}, first + common, first + update.removedFeatures - 1);
            solution_ = solution;
            endRemoveRows();
        }
    }
    solution_ = solution;
    const std::vector<QString> before = findings_;
    markFindings();
    if (features().empty())
        return;
    if (update.change.features || labelsChanged)
        emit dataChanged(index(0, 0), index(featureCount() - 1, ColumnCount - 1));
    else if (before != findings_)
        emit dataChanged(index(0, 0), index(featureCount() - 1, ColumnCount - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

void RouteFeaturesModel::markFindings()
{
    findings_.assign(features().size(), QString());
    for (const DesignFinding& finding : solution_->findings) {
        if (finding.feature < 0 || finding.feature >= featureCount())
            continue;
        QString& mark = findings_[std::size_t(finding.feature)];
        mark += (mark.isEmpty() ? QString() : QStringLiteral("\n")) + qs(finding.message);
    }
}

}  // namespace talvenor
