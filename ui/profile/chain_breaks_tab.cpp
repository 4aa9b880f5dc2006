#include "ui/profile/chain_breaks_tab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

#include "ui/profile/chain_breaks_model.h"
#include "ui/profile/table_views.h"

namespace talvenor {
namespace {

QToolButton* buttonFor(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

ChainBreaksTab::ChainBreaksTab(ChainBreaksModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    view_ = makeTableView(this, QStringLiteral("断链表"));
    view_->setObjectName(QStringLiteral("chainBreaksView"));
    view_->setModel(&model_);
    view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setToolTip(QStringLiteral("断前桩号大于断后桩号为长链（其间桩号重复），小于为短链（其间桩号跳过）。"));

    auto* remove = new QAction(QStringLiteral("删除"), this);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &ChainBreaksTab::removeSelected);
    view_->addAction(remove);
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* note = new QLabel(QStringLiteral("修改断链时，变坡点、控制点与构造物和地面线保持原有桩号；"
                                           "长链范围内重复的桩号写作 K5+170(1)、K5+170(2)，依次为断链前、断链后。"),
                            this);
    note->setObjectName(QStringLiteral("chainBreaksNote"));
    note->setWordWrap(true);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(buttonFor(remove, this));
    buttons_->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(view_);
    layout->addWidget(note);
}

void ChainBreaksTab::addFileActions(QAction* importBreaks, QAction* exportBreaks)
{
    buttons_->insertWidget(1, buttonFor(importBreaks, this));
    buttons_->insertWidget(2, buttonFor(exportBreaks, this));
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    view_->addActions({separator, importBreaks, exportBreaks});
}

void ChainBreaksTab::removeSelected()
{
    std::set<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && view_->currentIndex().isValid())
        rows.insert(view_->currentIndex().row());
    model_.removeBreaks(QList<int>(rows.begin(), rows.end()));
}

}  // namespace talvenor
