#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

enum class AlignmentFormat { Csv, LandXml };

// By suffix, case-insensitive: .csv and .txt are CSV, .xml LandXML.
std::optional<AlignmentFormat> alignmentFormatOf(const QString& path);

// Reads an alignment file through readRegularFile (bounded, never blocking).
// `errors` empty means success; a LandXML file may bring a ground line, or,
// when its ground line cannot be read, the reasons it was left out.
struct LoadedAlignment {
    std::vector<AlignmentPoint> points;
    GroundLine ground;
    QStringList errors;        // Chinese, each naming the line or element
    QStringList groundErrors;  // why the file's ground line was left out
};
LoadedAlignment loadAlignmentFile(const QString& path);
// A ground line CSV, or the ProfSurf of a LandXML file.
struct LoadedGround {
    GroundLine ground;
    QStringList errors;
};
LoadedGround loadGroundFile(const QString& path);

// Writes the points as CSV or (for a valid alignment) LandXML by the path's
// suffix, atomically. `error` gets a Chinese reason.
bool saveAlignmentFile(const QString& path, const std::vector<AlignmentPoint>& points,
                       QString* error);

}  // namespace talvenor
