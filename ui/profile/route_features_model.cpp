#include "ui/profile/route_features_model.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <set>

#include "calc/route_feature_rules.h"
#include "calc/station_text.h"

namespace talvenor {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

const QColor kBrokenBackground(255, 210, 210);

const char* const kColumnNames[] = {"类型", "桩号", "终点桩号", "名称", "最低高程", "最高高程", "说明"};

class FeaturesSpliceCommand : public QUndoCommand {
public:
    FeaturesSpliceCommand(RouteFeaturesModel& model, const QString& text, int first, RouteFeatures removed,
                          RouteFeatures inserted)
        : QUndoCommand(text), model_(model), first_(first), removed_(std::move(removed)),
          inserted_(std::move(inserted))
    {
    }
    void redo() override { model_.splice(first_, static_cast<int>(removed_.size()), inserted_); }
    void undo() override { model_.splice(first_, static_cast<int>(inserted_.size()), removed_); }

private:
    RouteFeaturesModel& model_;
    int first_;
    RouteFeatures removed_;
    RouteFeatures inserted_;
};

// The feature with the typed text in one column, or why the text is not taken.
std::optional<RouteFeature> withCell(RouteFeature feature, int column, const QString& typed, QString* refusal)
{
    const QString text = typed.trimmed();
    const std::string utf8 = text.toStdString();
    auto optionalFigure = [&](std::optional<double>& target, bool station) {
        if (text.isEmpty()) {
            target.reset();
            return true;
        }
        target = station ? parseStation(utf8) : parseNumber(utf8);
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
        if (const auto station = parseStation(utf8))
            feature.station = *station;
        else
            reads = false;
        break;
    case RouteFeaturesModel::EndStation: reads = optionalFigure(feature.endStation, true); break;
    case RouteFeaturesModel::Name: feature.name = utf8; break;
    case RouteFeaturesModel::MinElevation: reads = optionalFigure(feature.minElevation, false); break;
    case RouteFeaturesModel::MaxElevation: reads = optionalFigure(feature.maxElevation, false); break;
    case RouteFeaturesModel::Note: feature.note = utf8; break;
    default: return std::nullopt;
    }
    if (!reads) {
        *refusal = text.isEmpty() ? QStringLiteral("%1不能为空").arg(QString::fromUtf8(kColumnNames[column]))
                                  : QStringLiteral("无法识别的%1“%2”").arg(QString::fromUtf8(kColumnNames[column]), text);
        return std::nullopt;
    }
    if (const std::string problem = routeFeatureProblem(feature); !problem.empty()) {
        *refusal = qs(problem);
        return std::nullopt;
    }
    return feature;
}

QString displayText(const RouteFeature& f, int column)
{
    auto optional = [](const std::optional<double>& value, bool station) {
        if (!value)
            return QString();
        return qs(station ? formatStation(*value) : formatFixed3(*value));
    };
    switch (column) {
    case RouteFeaturesModel::Type: return qs(routeFeatureTypeText(f.type));
    case RouteFeaturesModel::Station: return qs(formatStation(f.station));
    case RouteFeaturesModel::EndStation: return optional(f.endStation, true);
    case RouteFeaturesModel::Name: return qs(f.name);
    case RouteFeaturesModel::MinElevation: return optional(f.minElevation, false);
    case RouteFeaturesModel::MaxElevation: return optional(f.maxElevation, false);
    case RouteFeaturesModel::Note: return qs(f.note);
    default: return {};
    }
}

// What an editor starts from: figures in full, K notation for a station
// whose K form gives it back exactly.
QString editText(const RouteFeature& f, int column)
{
    auto station = [](double value) {
        const QString k = qs(formatStation(value));
        return parseStation(k.toStdString()) == value ? k : shortest(value);
    };
    switch (column) {
    case RouteFeaturesModel::Station: return station(f.station);
    case RouteFeaturesModel::EndStation: return f.endStation ? station(*f.endStation) : QString();
    case RouteFeaturesModel::MinElevation: return f.minElevation ? shortest(*f.minElevation) : QString();
    case RouteFeaturesModel::MaxElevation: return f.maxElevation ? shortest(*f.maxElevation) : QString();
    default: return displayText(f, column);
    }
}

}  // namespace

RouteFeaturesModel::RouteFeaturesModel(QUndoStack& undoStack, QObject* parent)
    : QAbstractTableModel(parent), undoStack_(undoStack)
{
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
    if (index.isValid())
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
    const RouteFeature& f = features_[row];
    const QString broken = row < static_cast<int>(findings_.size()) ? findings_[row] : QString();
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
    if (!index.isValid() || role != Qt::EditRole || index.row() > featureCount())
        return false;
    const int row = index.row();
    const QString text = value.toString();
    if (isNewFeatureRow(row)) {
        if (text.trimmed().isEmpty())
            return false;
        if (index.column() != Station) {
            emit editRefused(QStringLiteral("新的控制点或构造物请先输入桩号"));
            return false;
        }
    } else if (text.trimmed() == editText(features_[row], index.column())) {
        return false;
    }
    QString refusal;
    const RouteFeature base = isNewFeatureRow(row) ? RouteFeature{} : features_[row];
    const std::optional<RouteFeature> changed = withCell(base, index.column(), text, &refusal);
    if (!changed) {
        emit editRefused(refusal);
        return false;
    }
    if (isNewFeatureRow(row))
        pushSplice(QStringLiteral("添加控制点与构造物"), row, 0, {*changed});
    else
        pushSplice(QStringLiteral("编辑控制点与构造物"), row, 1, {*changed});
    return true;
}

void RouteFeaturesModel::setFeatures(RouteFeatures features)
{
    beginResetModel();
    features_ = std::move(features);
    findings_.clear();
    endResetModel();
    emit featuresChanged();
}

void RouteFeaturesModel::replaceAll(RouteFeatures features, const QString& text)
{
    pushSplice(text, 0, featureCount(), std::move(features));
}

void RouteFeaturesModel::addFeature(int row, const RouteFeature& feature)
{
    row = std::clamp(row, 0, featureCount());
    pushSplice(QStringLiteral("添加控制点与构造物"), row, 0, {feature});
}

void RouteFeaturesModel::removeFeatures(const QList<int>& rows)
{
    std::set<int, std::greater<>> order;
    for (int row : rows)
        if (row >= 0 && row < featureCount())
            order.insert(row);
    if (order.empty())
        return;
    undoStack_.beginMacro(QStringLiteral("删除控制点与构造物"));
    for (int row : order)
        pushSplice(QStringLiteral("删除控制点与构造物"), row, 1, {});
    undoStack_.endMacro();
}

void RouteFeaturesModel::pushSplice(const QString& text, int first, int removeCount, RouteFeatures features)
{
    RouteFeatures removed(features_.begin() + first, features_.begin() + first + removeCount);
    undoStack_.push(new FeaturesSpliceCommand(*this, text, first, std::move(removed), std::move(features)));
}

void RouteFeaturesModel::splice(int first, int removeCount, const RouteFeatures& features)
{
    const int inserted = static_cast<int>(features.size());
    const int common = std::min(removeCount, inserted);
    std::copy(features.begin(), features.begin() + common, features_.begin() + first);
    findings_.clear();  // until the design check has seen the new features
    if (inserted > removeCount) {
        // Features added at the end take the place of the new-feature row,
        // which moves down: a cell being typed in stays with its feature.
        const int shift = first + common == featureCount() ? 1 : 0;
        beginInsertRows({}, first + common + shift, first + inserted - 1 + shift);
        features_.insert(features_.begin() + first + common, features.begin() + common, features.end());
        endInsertRows();
    } else if (removeCount > inserted) {
        beginRemoveRows({}, first + common, first + removeCount - 1);
        features_.erase(features_.begin() + first + common, features_.begin() + first + removeCount);
        endRemoveRows();
    }
    if (!features_.empty())
        emit dataChanged(index(0, 0), index(featureCount() - 1, ColumnCount - 1));
    emit featuresChanged();
}

void RouteFeaturesModel::setFindings(const std::vector<DesignFinding>& findings)
{
    std::vector<QString> marks(features_.size());
    for (const DesignFinding& finding : findings) {
        if (finding.feature < 0 || finding.feature >= featureCount())
            continue;
        QString& mark = marks[std::size_t(finding.feature)];
        mark += (mark.isEmpty() ? QString() : QStringLiteral("\n")) + qs(finding.message);
    }
    if (marks == findings_)
        return;
    findings_ = std::move(marks);
    if (!features_.empty())
        emit dataChanged(index(0, 0), index(featureCount() - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

}  // namespace talvenor
