#include "ui/profile/editing_controls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>

#include "ui/profile/job_document.h"
#include "ui/profile/table_views.h"

namespace talvenor {

EditingControls::EditingControls(QToolBar& tools, JobDocument& document, QObject* parent)
    : QObject(parent), document_(document)
{
    radiusStep_ = new QComboBox(&tools);
    radiusStep_->setObjectName(QStringLiteral("radiusStep"));
    radiusStep_->setAccessibleName(QStringLiteral("半径取整步长"));
    radiusStep_->setToolTip(QStringLiteral("由 T、E、L 或竖曲线通过…确定的半径取此步长的整倍数"));
    for (double step : kRadiusSteps)
        radiusStep_->addItem(QStringLiteral("%1 m").arg(step), step);
    laterFollow_ = new QAction(QStringLiteral("后续点随动"), this);
    laterFollow_->setObjectName(QStringLiteral("laterPointsFollow"));
    laterFollow_->setCheckable(true);
    laterFollow_->setToolTip(QStringLiteral("输入坡长或坡度(出)时，其后各点一同移动、保持各坡度；"
                                            "不选时只移动下一点，终点桩号不变"));
    shrink_ = new QAction(QStringLiteral("缩小半径"), this);
    shrink_->setObjectName(QStringLiteral("shrinkOnOverlap"));
    shrink_->setCheckable(true);
    shrink_->setToolTip(QStringLiteral("拖动使竖曲线重叠时，缩小被推挤的竖曲线半径；不选时变坡点沿限制滑动"));

    tools.addSeparator();
    tools.addWidget(buddyLabel(QStringLiteral(" 半径取整(&R)："), radiusStep_, &tools));
    tools.addWidget(radiusStep_);
    tools.addAction(laterFollow_);
    tools.addAction(shrink_);

    auto changedByUser = [this] {
        if (showing_)
            return;
        JobSettings settings = document_.job().settings;
        settings.editing = chosen();
        document_.setSettings(QStringLiteral("修改编辑设置"), settings);
    };
    connect(radiusStep_, &QComboBox::currentIndexChanged, this, changedByUser);
    connect(laterFollow_, &QAction::toggled, this, changedByUser);
    connect(shrink_, &QAction::toggled, this, changedByUser);
    show(document_.job().settings.editing);
}

EditingSettings EditingControls::chosen() const
{
    return EditingSettings{radiusStep_->currentData().toDouble(), laterFollow_->isChecked(), shrink_->isChecked()};
}

void EditingControls::show(const EditingSettings& editing)
{
    showing_ = true;
    const int index = radiusStep_->findData(editing.radiusStep);
    radiusStep_->setCurrentIndex(index >= 0 ? index : 0);
    laterFollow_->setChecked(editing.laterPointsFollow);
    shrink_->setChecked(editing.shrinkOnOverlap);
    showing_ = false;
}

}  // namespace talvenor
