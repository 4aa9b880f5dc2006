#include "ui/profile/stale_notice.h"

#include <QVBoxLayout>

#include "ui/profile/points_model.h"

namespace talvenor {
namespace {

// The model's first problem, which names its point, as a clause of a sentence.
QString firstProblem(const PointsModel& points)
{
    QString problem = points.problemText();
    while (problem.endsWith(QChar(u'。')))
        problem.chop(1);
    if (points.problemCount() > 1)
        problem += QStringLiteral("（另有 %1 处问题）").arg(points.problemCount() - 1);
    return problem;
}

}  // namespace

QString staleProfileText(const PointsModel& points)
{
    if (points.alignment() || points.pointCount() == 0)
        return {};
    const QString shown = points.lastValidAlignment() ? QStringLiteral("图和表仍为最后一次有效的纵断面")
                                                      : QStringLiteral("尚无有效的纵断面，图和表为空");
    return QStringLiteral("%1。%2，改正后随即更新；打印和导出暂停。").arg(firstProblem(points), shown);
}

QString outputBlockedText(const PointsModel& points)
{
    if (points.alignment())
        return {};
    if (points.pointCount() == 0)
        return QStringLiteral("尚无变坡点，没有可打印或导出的纵断面。");
    return QStringLiteral("变坡点有误，暂不能打印或导出：%1。").arg(firstProblem(points));
}

StaleBanner::StaleBanner(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(6);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 236, 200); color: rgb(128, 40, 0);"
                                 " border-bottom: 1px solid rgb(220, 150, 60); font-weight: bold; }"));
    setAccessibleName(QStringLiteral("纵断面提示"));
    hide();
}

void StaleBanner::showText(const QString& text)
{
    setText(text);
    setVisible(!text.isEmpty());
}

QWidget* withStaleBanner(StaleBanner* banner, QWidget* content, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addWidget(content, 1);
    return pane;
}

}  // namespace talvenor
