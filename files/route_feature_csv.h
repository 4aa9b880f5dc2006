#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include "calc/route_features.h"
#include "files/read_bounds.h"

namespace talvenor {

// Route feature CSV (沿线控制点与构造物): a header row naming the columns
// 桩号,最低高程,最高高程,名称 and, optionally, 类型, 终点桩号, 说明, 固定 (是 or
// 否 or empty: the automatic grade line passes through its level), in any
// order (桩号 is the one that must be there); without a header row the
// columns are those eight in that order (a writer adds 固定 only where a
// feature is fixed). One feature a line: 桩号 and 终点桩号
// in metres or K notation, either elevation may be empty, 类型 one of the
// type names (empty: 控制点), 终点桩号 (a span's end) beyond 桩号. Comma, tab or
// semicolon separated; full-width commas and semicolons are punctuation in
// the texts unless the header separates with them. UTF-8 with or without BOM,
// or GB18030; empty rows are passed over. More than kMaxRouteFeatures rows
// are refused at the first one past the bound. Any error loads nothing; each
// names its line (from 1) in Chinese.
// A header with no feature under it is an empty list.
struct RouteFeatureCsvResult {
    RouteFeatures features;
    QStringList errors;
};
RouteFeatureCsvResult readRouteFeatureCsv(QByteArrayView bytes, const ReadBounds& bounds = {});

// UTF-8 with BOM, the header of all seven columns, CR LF line ends, shortest
// round-trip decimals (stations in metres), texts quoted where they need it;
// a line break in a text becomes a blank, since a row is one line.
QByteArray writeRouteFeatureCsv(const RouteFeatures& features);

}  // namespace talvenor
