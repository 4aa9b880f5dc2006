#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "calc/terrain/terrain_model.h"
#include "calc/terrain/tin_from_points.h"

namespace talvenor {

// Where a terrain comes from and how it is made.
struct TerrainSource {
    // Survey points (.csv, .txt), a LandXML surface (.xml) or a DEM (.tif,
    // .tiff, .asc), told by the name's ending.
    QString path;
    // For survey points: a break lines CSV, or the codes whose points form
    // break lines (files/survey_points_csv.h), or neither.
    QString breakLinesPath;
    std::vector<std::string> breakLineCodes;
    TinOptions tin;
    // For a LandXML surface: the Surface by name, or the first.
    QString surfaceName;
    // The job's coordinate system (as PROJ takes it), or empty when plan and
    // terrain share one grid, which is the default: a file that declares a
    // system different from a declared job system is converted to it, or
    // refused saying why.
    QString jobCoordinateSystem;
};

struct TerrainOpening {
    std::shared_ptr<const TerrainModel> terrain;  // none when there are errors
    QStringList errors;  // Chinese, each naming the line or element
    QStringList notes;   // what was done that a user should know
};

// Reads the terrain's files whole (a DEM a block at a time), builds its
// model and converts its coordinates where needed; nothing on any error.
TerrainOpening openTerrain(const TerrainSource& source, std::stop_token stop = {});

}  // namespace talvenor
