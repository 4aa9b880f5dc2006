#include "ui/profile/solution_texts.h"

#include "calc/job_solution.h"
#include "calc/station_text.h"

namespace talvenor {
QString pointsStatusText(const JobSolution& solution)
{
    const auto count = qsizetype(solution.points.size());
    if (count == 0)
        return QStringLiteral("请输入或粘贴变坡点：桩号、高程、半径");
    if (solution.current())
        return QStringLiteral("共 %1 个变坡点").arg(count);
    return QStringLiteral("共 %1 个变坡点，%2 处有误（见标红的单元格）").arg(count).arg(solution.problems.size());
}

QString earthworkTotalsText(const JobSolution& solution)
{
    if (!solution.figures || !solution.figures->hasGround() || solution.stationRows.empty())
        return QStringLiteral("土方估算：没有地面线");
    const EarthworkEstimate& e = *solution.earthwork;
    const Fixed3 balance = e.balanceFigure();
    return QStringLiteral("土方估算：填方 %1 m³  挖方 %2 m³  填挖差 %3%4 m³%5")
        .arg(QString::fromStdString(e.fillTotalFigure().text()), QString::fromStdString(e.cutTotalFigure().text()),
             balance > Fixed3() ? QStringLiteral("+") : QString(), QString::fromStdString(balance.text()),
             e.hasGaps() ? QStringLiteral("（不含无地面线区段）") : QString());
}

}  // namespace talvenor
