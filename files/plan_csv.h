#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include "calc/plan/plan_layout.h"
#include "files/read_bounds.h"

namespace talvenor {

// Plan CSV (交点法): an optional header row 交点,X,Y,R,Ls1,Ls2 (taken as the
// header where its X and Y cells hold no digit), then one point a line: QD,
// the intersection points in order, ZD. 交点 is the point's name (may be
// empty: named by its place); X (north) and Y (east) in metres; R the
// circular curve's radius (empty for QD and ZD, and 0 where the route runs
// straight on); Ls1 and Ls2 the spirals before and after it (empty: 0; Ls2
// left out or empty: Ls1). Numbers in quotes may group their digits with
// commas ("3,456,789.123"). Comma, tab or semicolon separated (full-width
// ones too in a line with no ASCII separator); empty rows and empty
// trailing cells are passed over; UTF-8 with or without BOM, or GB18030.
// Coordinates, radii and lengths beyond the bounds of calc/limits.h, and
// more than kMaxPlanPoints points, are refused at their line. Any error
// loads nothing; each names its line (from 1) in Chinese. The points are
// not validated as a route here (HorizontalAlignment::build does). The
// start station is not in the file: the layout's is 0.
struct PlanCsvResult {
    PlanLayout plan;
    QStringList errors;
};
PlanCsvResult readPlanCsv(QByteArrayView bytes, const ReadBounds& bounds = {});

// UTF-8 with BOM, the header row, CR LF line ends, names as typed (quoted
// where they need it, a line break as a blank), shortest round-trip
// decimals; R, Ls1 and Ls2 empty where there is no curve.
QByteArray writePlanCsv(const PlanLayout& plan);

}  // namespace talvenor
