#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <string>
#include <vector>

#include "calc/terrain/tin_from_points.h"
#include "files/terrain_read_bounds.h"

namespace talvenor {

// Largest survey point or break line CSV that is read.
inline constexpr qint64 kMaxSurveyCsvBytes = 512 * 1024 * 1024;

// Survey points CSV: an optional header row (a first line without digits,
// such as 点号,X,Y,H,编码), then one point per line: its number (点号, any
// text, unique in the file), X (north), Y (east), H (height), m, and
// optionally its code (编码). Comma, tab or semicolon separated as
// files/csv_lines.h reads them, UTF-8 or GB18030. At most
// bounds.surveyPoints points. Any error reads nothing; each names its line
// in Chinese.
struct SurveyPointsCsvResult {
    std::vector<SurveyPoint> points;
    QStringList errors;
};
SurveyPointsCsvResult readSurveyPointsCsv(QByteArrayView bytes, const TerrainReadBounds& bounds = {});

// Break lines CSV: one break line per line, the numbers of its points in
// order along it (at least two), as many as the line has; a first line
// whose first field begins with 特征线 is a header. Every number must be
// one of `points`. At most bounds.breakLinePoints numbers in all. Any
// error reads nothing; each names its line and the number.
struct BreakLinesCsvResult {
    std::vector<BreakLine> lines;
    QStringList errors;
};
BreakLinesCsvResult readBreakLinesCsv(QByteArrayView bytes, const std::vector<SurveyPoint>& points,
                                      const TerrainReadBounds& bounds = {});

// Break lines by code: for each of `codes`, the points with that code, in
// the order the file gives them, form one break line (survey a second line
// of the same kind under a code of its own, such as 坎1 and 坎2). Codes
// that are not listed (spot heights, buildings) make no line; a listed code
// that only one point has makes none either.
std::vector<BreakLine> breakLinesByCode(const std::vector<SurveyPoint>& points, const std::vector<std::string>& codes);

}  // namespace talvenor
