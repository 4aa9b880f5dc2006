#include "calc/optimiser/earthwork_quantity_table.h"

#include "calc/earthwork.h"
#include "calc/station_text.h"

namespace talvenor {

ReportTable earthworkQuantityTable(const ModelStations& stations, const EarthworkQuantities& q,
                                   const EarthworkCosts& costs)
{
    ReportTable t;
    t.header = {"起讫桩号", "距离(m)", "挖方(m³)", "填方(m³)", "本桩利用(m³)", "远运利用(m³)", "借方(m³)", "弃方(m³)"};
    const std::vector<double>& x = stations.chainage;
    double local = 0;
    for (std::size_t k = 0; k < q.cut.size(); ++k) {
        local += q.local[k];
        t.rows.push_back({formatStation(x[k]) + "～" + formatStation(x[k + 1]), roundedDecimal(x[k + 1] - x[k]), roundedDecimal(q.cut[k]),
                          roundedDecimal(q.fill[k]), roundedDecimal(q.local[k]), roundedDecimal(q.used[k] - q.local[k]), roundedDecimal(q.borrow[k]),
                          roundedDecimal(q.waste[k])});
    }
    t.rows.push_back({std::string("合计"), roundedDecimal(x.back() - x.front()), roundedDecimal(q.cutTotal), roundedDecimal(q.fillTotal),
                      roundedDecimal(local), roundedDecimal(q.usedTotal - local), roundedDecimal(q.borrowTotal), roundedDecimal(q.wasteTotal)});
    t.rows.push_back({"挖方、弃方为天然方，填方、利用方、借方为压实方，1 m³ 压实方需天然方 " + formatFixed3(costs.cutPerFill)
                      + " m³；免费运距 " + formatFixed3(costs.freeHaul) + " m。" + std::string(kEarthworkEstimateNote)});
    return t;
}

}  // namespace talvenor
