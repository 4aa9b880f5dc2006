#include "ui/profile/snap_controls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QToolBar>

#include "ui/profile/table_views.h"
#include "ui/profile/window_settings.h"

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

SnapControls::SnapControls(QToolBar& tools, QObject* parent) : QObject(parent)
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
        chainageStep_->setEnabled(enabled_->isChecked());
        gradeStep_->setEnabled(enabled_->isChecked());
        save();
        emit changed();
    };
    connect(enabled_, &QAction::toggled, this, changedByUser);
    connect(chainageStep_, &QComboBox::currentIndexChanged, this, changedByUser);
    connect(gradeStep_, &QComboBox::currentIndexChanged, this, changedByUser);
}

SnapSettings SnapControls::settings() const
{
    return SnapSettings{enabled_->isChecked(), chainageStep_->currentData().toDouble(),
                        gradeStep_->currentData().toDouble()};
}

void SnapControls::setSettings(const SnapSettings& snap)
{
    enabled_->setChecked(snap.enabled);
    selectValue(chainageStep_, snap.chainageStep);
    selectValue(gradeStep_, snap.gradeStep);
}

void SnapControls::restore()
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    const SnapSettings defaults;
    setSettings(SnapSettings{s.value(QStringLiteral("snap"), defaults.enabled).toBool(),
                             s.value(QStringLiteral("snapChainageStep"), defaults.chainageStep).toDouble(),
                             s.value(QStringLiteral("snapGradeStep"), defaults.gradeStep).toDouble()});
}

void SnapControls::save() const
{
    QSettings s = programSettings();
    s.beginGroup(kProfileWindowGroup);
    const SnapSettings snap = settings();
    s.setValue(QStringLiteral("snap"), snap.enabled);
    s.setValue(QStringLiteral("snapChainageStep"), snap.chainageStep);
    s.setValue(QStringLiteral("snapGradeStep"), snap.gradeStep);
}

}  // namespace talvenor
