#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

#include "calc/design_check.h"
#include "calc/route_features.h"

class QUndoStack;

namespace talvenor {

// The controls and structures along the line (沿线控制点与构造物) as the
// designer edits them: 类型, 桩号, 终点桩号, 名称, 最低高程, 最高高程, 说明, one
// feature a row, and a last, empty row whose 桩号 starts a new feature.
// Every edit goes through the undo stack; a typed value that does not read,
// or that would leave the feature with a problem (routeFeatureProblem), is
// not taken and editRefused says why. A feature whose limit the design line
// breaks is marked with the finding.
class RouteFeaturesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Station, EndStation, Name, MinElevation, MaxElevation, Note, ColumnCount };

    // The undo stack must outlive the model.
    explicit RouteFeaturesModel(QUndoStack& undoStack, QObject* parent = nullptr);
    ~RouteFeaturesModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const RouteFeatures& features() const { return features_; }
    int featureCount() const { return static_cast<int>(features_.size()); }
    bool isNewFeatureRow(int row) const { return row == featureCount(); }

    // Replaces every feature, outside the undo history (a new or opened job).
    void setFeatures(RouteFeatures features);
    // Undoable: every feature replaced (an import), a feature added before
    // `row`, and features removed.
    void replaceAll(RouteFeatures features, const QString& text);
    void addFeature(int row, const RouteFeature& feature);
    void removeFeatures(const QList<int>& rows);

    // The design check's findings; those naming a feature mark its row.
    void setFindings(const std::vector<DesignFinding>& findings);

    // Replaces `removeCount` features from `first` on (no undo entry).
    void splice(int first, int removeCount, const RouteFeatures& features);

    // The type names in the order the 类型 column offers them.
    static QStringList typeNames();

signals:
    void featuresChanged();
    void editRefused(const QString& reason);

private:
    void pushSplice(const QString& text, int first, int removeCount, RouteFeatures features);

    QUndoStack& undoStack_;
    RouteFeatures features_;
    std::vector<QString> findings_;  // per feature: what the design line breaks, empty when nothing
};

}  // namespace talvenor
