#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// Largest alignment or ground line CSV that is read.
inline constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// Alignment CSV: an optional header row 桩号,高程,半径, then one point per
// line: chainage (metres or K notation), elevation, radius (may be left out or
// empty: 0). Comma, tab or semicolon separated; UTF-8 with or without BOM, or
// GB18030. Any error loads nothing; each names its line (from 1) in Chinese.
// The points are not validated as an alignment here.
struct AlignmentCsvResult {
    std::vector<AlignmentPoint> points;
    QStringList errors;
};
AlignmentCsvResult readAlignmentCsv(QByteArrayView bytes);

// UTF-8 with BOM, the header row, CR LF line ends, shortest round-trip
// decimals (chainages in metres).
QByteArray writeAlignmentCsv(const std::vector<AlignmentPoint>& points);

// Ground line CSV: chainage, elevation pairs with the same rules (optional
// header 桩号,地面高程); chainages must be strictly increasing.
struct GroundCsvResult {
    GroundLine ground;
    QStringList errors;
};
GroundCsvResult readGroundCsv(QByteArrayView bytes);

}  // namespace talvenor
