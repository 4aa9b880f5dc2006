#include "ui/profile/route_features_tab.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

#include "ui/profile/route_features_model.h"
#include "ui/profile/table_views.h"

namespace talvenor {
namespace {

// The 类型 column's editor: the type names to choose from.
class TypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(RouteFeaturesModel::typeNames());
        combo->setAccessibleName(QStringLiteral("类型"));
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QToolButton* buttonFor(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

RouteFeaturesTab::RouteFeaturesTab(RouteFeaturesModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    view_ = makeTableView(this, QStringLiteral("沿线控制点与构造物"));
    view_->setObjectName(QStringLiteral("featuresView"));
    view_->setModel(&model_);
    view_->setItemDelegateForColumn(RouteFeaturesModel::Type, new TypeDelegate(view_));
    view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setColumnWidth(RouteFeaturesModel::Name, 140);
    view_->setToolTip(QStringLiteral("桩号可输米数或 K 表示；最低高程、最高高程可留空；桥梁等构造物可填终点桩号。"));

    add_ = new QAction(QStringLiteral("添加(&A)"), this);
    add_->setToolTip(QStringLiteral("在当前行之后添加控制点或构造物"));
    remove_ = new QAction(QStringLiteral("删除"), this);
    remove_->setShortcut(QKeySequence::Delete);
    remove_->setShortcutContext(Qt::WidgetShortcut);
    connect(add_, &QAction::triggered, this, &RouteFeaturesTab::addFeature);
    connect(remove_, &QAction::triggered, this, &RouteFeaturesTab::removeSelected);
    view_->addActions({add_, remove_});
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(buttonFor(add_, this));
    buttons_->addWidget(buttonFor(remove_, this));
    buttons_->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(view_);
}

void RouteFeaturesTab::addFileActions(QAction* importFeatures, QAction* exportFeatures)
{
    buttons_->insertWidget(2, buttonFor(importFeatures, this));
    buttons_->insertWidget(3, buttonFor(exportFeatures, this));
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    view_->addActions({separator, importFeatures, exportFeatures});
}

void RouteFeaturesTab::addFeature()
{
    const int current = view_->currentIndex().row();
    const bool onFeature = current >= 0 && current < model_.featureCount();
    RouteFeature feature;
    if (onFeature) {
        feature.type = model_.features()[std::size_t(current)].type;
        feature.station = model_.features()[std::size_t(current)].station;
    } else if (model_.featureCount() > 0) {
        feature.type = model_.features().back().type;
        feature.station = model_.features().back().station;
    } else {
        feature.station = defaultStation_;
    }
    const int row = onFeature ? current + 1 : model_.featureCount();
    model_.addFeature(row, feature);
    const QModelIndex station = model_.index(row, RouteFeaturesModel::Station);
    view_->setCurrentIndex(station);
    view_->setFocus(Qt::OtherFocusReason);
    view_->edit(station);
}

void RouteFeaturesTab::removeSelected()
{
    std::set<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && view_->currentIndex().isValid())
        rows.insert(view_->currentIndex().row());
    model_.removeFeatures(QList<int>(rows.begin(), rows.end()));
}

}  // namespace talvenor
