#pragma once

#include "calc/optimiser/earthwork_model.h"
#include "calc/report_tables.h"

namespace talvenor {

// 土石方数量表 in its common layout: one row per interval of the model's
// stations: 起讫桩号, 距离(m), 挖方, 填方, 本桩利用, 远运利用, 借方, 弃方 (m³);
// then 合计, and a row that says which volumes are in place (天然方: 挖方 and
// 弃方) and which compacted (压实方: the others), with the factor between
// them, and that the volumes are an estimate.
ReportTable earthworkQuantityTable(const ModelStations& stations, const EarthworkQuantities& quantities,
                                   const EarthworkCosts& costs);

}  // namespace talvenor
