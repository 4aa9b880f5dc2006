#include "cli/optimize_summary.h"

#include "calc/station_text.h"

namespace talvenor {
namespace {

QString figure(double value) { return QString::fromStdString(formatFixed3(value)); }

}  // namespace

QString proposalSummary(const GradeLineProposal& p, int speedKmh)
{
    const EarthworkQuantities& q = p.earthwork;
    const double cost = q.cost();
    QString s = QStringLiteral("自动拉坡：%1 至 %2，设计速度 %3 km/h，变坡点 %4 个（不含起终点）\n")
                    .arg(QString::fromStdString(formatStation(p.points.front().chainage)),
                         QString::fromStdString(formatStation(p.points.back().chainage)))
                    .arg(speedKmh)
                    .arg(p.points.size() - 2);
    s += QStringLiteral("土方费用 %1 元；下界 %2 元").arg(figure(cost), figure(p.lowerBound));
    if (p.lowerBound > 0)
        s += QStringLiteral("，方案比下界高 %1%").arg(figure((cost - p.lowerBound) / p.lowerBound * 100));
    s += QStringLiteral("\n挖方 %1 m³，填方 %2 m³，利用方 %3 m³，借方 %4 m³，弃方 %5 m³，超运距运量 %6 m³·km\n")
             .arg(figure(q.cutTotal), figure(q.fillTotal), figure(q.usedTotal), figure(q.borrowTotal),
                  figure(q.wasteTotal), figure(q.overhaul));
    s += QStringLiteral("费用：挖方 %1 元，填方 %2 元，超运距运费 %3 元，借方 %4 元，弃方 %5 元\n")
             .arg(figure(q.cutCost), figure(q.fillCost), figure(q.haulCost), figure(q.borrowCost), figure(q.wasteCost));
    s += QStringLiteral("下界为变坡点桩号与竖曲线切线长同本方案、满足纵坡、坡长、竖曲线半径与控制高程的纵断面土方费用的下限。\n");
    for (const std::string& note : p.notes)
        s += QStringLiteral("注意：%1\n").arg(QString::fromStdString(note));
    return s;
}

}  // namespace talvenor
