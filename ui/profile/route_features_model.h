#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

#include <memory>

#include "calc/design_check.h"
#include "calc/job_solution.h"
#include "calc/route_features.h"

namespace talvenor {

class JobDocument;
struct SolutionUpdate;

// The controls and structures along the line (沿线控制点与构造物) as the
// designer edits them: 类型, 桩号, 终点桩号, 名称, 最低高程, 最高高程, 说明 and 固定
// (a check box: the automatic grade line passes through the level), one
// feature a row, and a last, empty row whose 桩号 starts a new feature, from
// the solution shown. Every edit goes to the document as one undo step; a
// typed value that does not read (a station as labelled: one a 长链 repeats
// takes its mark), or that would leave the feature with a problem
// (routeFeatureProblem), is not taken and editRefused says why. A feature
// whose limit the design line breaks is marked with the finding.
class RouteFeaturesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Station, EndStation, Name, MinElevation, MaxElevation, Note, Fixed, ColumnCount };

    // The document must outlive the model.
    explicit RouteFeaturesModel(JobDocument& document, QObject* parent = nullptr);
    ~RouteFeaturesModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const RouteFeatures& features() const { return solution_->features; }
    int featureCount() const { return static_cast<int>(features().size()); }
    bool isNewFeatureRow(int row) const { return row == featureCount(); }

    // Shows the features of a solution, with the findings that mark them.
    void showSolution(const std::shared_ptr<const JobSolution>& solution, const SolutionUpdate& update);
    // Undoable: every feature replaced (an import), a feature added before
    // `row`, and features removed.
    void replaceAll(RouteFeatures features, const QString& text);
    void addFeature(int row, const RouteFeature& feature);
    void removeFeatures(const QList<int>& rows);
    // The type names in the order the 类型 column offers them.
    static QStringList typeNames();

signals:
    void editRefused(const QString& reason);

private:
    std::optional<RouteFeature> withCell(RouteFeature feature, int column, const QString& typed, QString* refusal) const;
    QString displayText(const RouteFeature& f, int column) const;
    QString editText(const RouteFeature& f, int column) const;
    void markFindings();

    JobDocument& document_;
    std::shared_ptr<const JobSolution> solution_;
    std::vector<QString> findings_;  // per feature: what the design line breaks, empty when nothing
};

}  // namespace talvenor
