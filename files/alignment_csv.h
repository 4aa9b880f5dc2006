#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "files/read_bounds.h"

namespace talvenor {

// Largest alignment or ground line CSV that is read.
inline constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// Alignment CSV: an optional header row 桩号,高程,半径,备注, then one point
// per line: chainage (metres or K notation), elevation, radius (may be left
// out or empty: 0), and a remark, kept as text. Numbers in quotes may group
// their digits with commas ("8,000"). Comma, tab or semicolon separated
// (full-width ones too in a line with no ASCII separator; elsewhere they are
// a remark's punctuation);
// empty rows and empty trailing cells are passed over; UTF-8 with or
// without BOM, or GB18030. More than kMaxAlignmentPoints points are refused
// at the first one past the bound. Any error loads nothing; each names its
// line (from 1) in Chinese. The points are not validated as an alignment
// here.
struct AlignmentCsvResult {
    std::vector<AlignmentPoint> points;
    QStringList errors;
};
AlignmentCsvResult readAlignmentCsv(QByteArrayView bytes, const ReadBounds& bounds = {});

// UTF-8 with BOM, the header row, CR LF line ends, shortest round-trip
// decimals (chainages in metres); the 备注 column where a point has a remark
// (a line break in it becomes a blank, since a row is one line).
QByteArray writeAlignmentCsv(const std::vector<AlignmentPoint>& points);

// Ground line CSV: chainage, elevation pairs with the same rules (optional
// header 桩号,地面高程), at most kMaxGroundPoints of them; chainages must
// increase from line to line, except that a point given again exactly (as
// some programs end a ground line) is dropped. One chainage with two
// elevations is an error naming both lines. A line with a chainage and its
// elevation left empty ("K1+250,") marks a stretch without ground: the
// ground line has a gap from the point before it to the point after it
// (lines of that kind in a row are one gap; before the first point and after
// the last they say nothing more). groundLineReport (calc/ground_report.h)
// writes the same layout.
struct GroundCsvResult {
    GroundLine ground;
    QStringList errors;
};
GroundCsvResult readGroundCsv(QByteArrayView bytes, const ReadBounds& bounds = {});

}  // namespace talvenor
