#include "ui/profile/snap_controls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>

#include "ui/profile/job_document.h"
#include "ui/profile/table_views.h"

namespace talvenor {
namespace {

// The entry of `combo` whose data is `value`, or the first.
void selectValue(QComboBox* combo, double value)
{
    for (int k = 0; k < combo->count(); ++k) {
        if (combo->itemData(k).toDouble() == value) {
            combo->setCurrentIndex(k);
            return;
        }
    }
    combo->setCurrentIndex(0);
}

}  // namespace

SnapControls::SnapControls(QToolBar& tools, JobDocument& document, QObject* parent)
    : QObject(parent), document_(document)
{
    enabled_ = new QAction(QStringLiteral("吸附"), this);
    enabled_->setObjectName(QStringLiteral("snapEnabled"));
    enabled_->setCheckable(true);
    enabled_->setChecked(true);
    enabled_->setToolTip(QStringLiteral("拖动或用方向键移动变坡点时，桩号取步长的整倍数，前一坡段的坡度取坡度步长的整倍数"));

    chainageStep_ = new QComboBox(&tools);
    chainageStep_->setObjectName(QStringLiteral("snapChainageStep"));
    chainageStep_->setAccessibleName(QStringLiteral("桩号吸附步长"));
    for (double step : kChainageSnapSteps)
        chainageStep_->addItem(QStringLiteral("%1 m").arg(step), step);
    gradeStep_ = new QComboBox(&tools);
    gradeStep_->setObjectName(QStringLiteral("snapGradeStep"));
    gradeStep_->setAccessibleName(QStringLiteral("坡度吸附步长"));
    for (double step : kGradeSnapSteps)
        gradeStep_->addItem(QStringLiteral("%1 %").arg(step * 100), step);

    tools.addSeparator();
    tools.addAction(enabled_);
    tools.addWidget(buddyLabel(QStringLiteral(" 桩号步长(&K)："), chainageStep_, &tools));
    tools.addWidget(chainageStep_);
    tools.addWidget(buddyLabel(QStringLiteral(" 坡度步长(&G)："), gradeStep_, &tools));
    tools.addWidget(gradeStep_);

    auto changedByUser = [this] {
        if (showing_)
            return;
        JobSettings settings = document_.job().settings;
        settings.snap = chosen();
        document_.setSettings(QStringLiteral("修改吸附设置"), settings);
    };
    connect(enabled_, &QAction::toggled, this, changedByUser);
    connect(chainageStep_, &QComboBox::currentIndexChanged, this, changedByUser);
    connect(gradeStep_, &QComboBox::currentIndexChanged, this, changedByUser);
    show(document_.job().settings.snap);
}

SnapSettings SnapControls::chosen() const
{
    return SnapSettings{enabled_->isChecked(), chainageStep_->currentData().toDouble(),
                        gradeStep_->currentData().toDouble()};
}

void SnapControls::show(const SnapSettings& snap)
{
    showing_ = true;
    enabled_->setChecked(snap.enabled);
    selectValue(chainageStep_, snap.chainageStep);
    selectValue(gradeStep_, snap.gradeStep);
    chainageStep_->setEnabled(snap.enabled);
    gradeStep_->setEnabled(snap.enabled);
    showing_ = false;
}

}  // namespace talvenor
