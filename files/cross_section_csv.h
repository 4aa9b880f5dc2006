#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

#include "calc/terrain/terrain_sections.h"

namespace talvenor {

// The cross-section ground table (横断面地面线表) that cross-section design
// takes, as CSV: UTF-8 with BOM, CR LF, a header row, then two rows a
// station, the left side (左) first, then the right (右):
//
//   桩号,侧别,中桩地面高程,平距,高程,平距,高程,…
//   K0+020.000,左,123.456,2.315,123.100,8.000,121.900,…
//   K0+020.000,右,123.456,3.000,124.000,…
//
// 平距 is the horizontal distance out from the centreline (positive on both
// sides), 高程 the ground's elevation there, the pairs in order outward
// from the centre to the width sampled or to where the ground ends; every
// figure with three decimals. A station whose centre has no ground has its
// 中桩地面高程 empty and no pairs. `stationText` writes a station (by
// default formatStation of the continuous distance; the job passes its
// labelled stations).
QByteArray writeCrossSectionCsv(const std::vector<CrossSectionGround>& sections,
                                const std::function<std::string(double)>& stationText = {});

}  // namespace talvenor
