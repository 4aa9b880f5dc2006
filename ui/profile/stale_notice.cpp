#include "ui/profile/stale_notice.h"

#include <QVBoxLayout>

#include "calc/job_solution.h"

namespace talvenor {
namespace {

// The first problem, which names its point or break, as a clause of a sentence.
QString firstProblem(const std::string& first, std::size_t count)
{
    QString problem = QString::fromStdString(first);
    while (problem.endsWith(QChar(u'。')))
        problem.chop(1);
    if (count > 1)
        problem += QStringLiteral("（另有 %1 处问题）").arg(count - 1);
    return problem;
}

QString firstPointProblem(const JobSolution& solution)
{
    return solution.problems.empty() ? QString()
                                     : firstProblem(solution.problems.front().message, solution.problems.size());
}

QString firstBreakProblem(const JobSolution& solution)
{
    return firstProblem(solution.chainBreakProblems.front(), solution.chainBreakProblems.size());
}

}  // namespace

QString staleProfileText(const JobSolution& solution)
{
    if (solution.chainBreakProblems.empty() && (solution.current() || solution.points.empty()))
        return {};
    if (solution.current())
        return QStringLiteral("断链有误：%1。桩号暂按连续里程标注，改正后随即更新；打印和导出暂停。")
            .arg(firstBreakProblem(solution));
    const QString shown = solution.shown ? QStringLiteral("图、表及变坡点表的推算列（灰色）仍为最后一次有效的纵断面")
                                         : QStringLiteral("尚无有效的纵断面，图和表为空");
    return QStringLiteral("%1。%2，改正后随即更新；打印和导出暂停。").arg(firstPointProblem(solution), shown);
}

QString outputBlockedText(const JobSolution& solution)
{
    if (solution.current() && solution.chainBreakProblems.empty())
        return {};
    if (solution.points.empty())
        return QStringLiteral("尚无变坡点，没有可打印或导出的纵断面。");
    if (solution.current())
        return QStringLiteral("断链有误，暂不能打印或导出：%1。").arg(firstBreakProblem(solution));
    return QStringLiteral("变坡点有误，暂不能打印或导出：%1。").arg(firstPointProblem(solution));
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

// A screen reader reads the message itself, not only the banner's name.
void StaleBanner::showText(const QString& text)
{
    setText(text);
    setAccessibleDescription(text);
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
