#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include "calc/optimiser/earthwork_costs.h"

namespace talvenor {

// The unit prices of the automatic grade line as a small text file: one item
// a line, its name and its value separated by a comma, tab, semicolon or
// "=" (a CSV `项目,单价` or key=value lines). The names: 挖方, 填方,
// 超运距运费 (or 运费), 免费运距, 借方, 弃方, 土方换算系数 (or 换算系数); a
// header line 项目,单价 and lines starting with # are passed over. Items not
// given keep their defaults; a name given twice, an unknown name, a value
// that is not a number or out of range (earthworkCostsProblem) is an error
// naming its line. UTF-8 (with or without BOM) or GB18030, at most 64 KiB.
struct EarthworkCostsResult {
    EarthworkCosts costs;
    QStringList errors;  // Chinese; any error: the costs are the defaults
};
EarthworkCostsResult readEarthworkCosts(QByteArrayView bytes);

// UTF-8 with BOM, the header 项目,单价, every item, shortest round-trip decimals.
QByteArray writeEarthworkCosts(const EarthworkCosts& costs);

}  // namespace talvenor
