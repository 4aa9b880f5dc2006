#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "calc/job.h"
#include "calc/terrain/terrain_model.h"

namespace talvenor {

// The kind of terrain file a path names by its ending: survey points
// (.csv, .txt), a LandXML surface (.xml) or a DEM (.tif, .tiff, .asc).
std::optional<TerrainKind> terrainKindOf(const QString& path);

// The terrain of a terrain file, in the plan's grid; nothing, with the
// problems in Chinese lines (a heading naming the file, then each problem
// indented), when it cannot be read. What was done that a user should know
// (a DEM's cells without a value, a conversion) goes to `notes`.
std::shared_ptr<const TerrainModel> loadTerrainInput(const QString& path, QStringList* problems, QStringList* notes);

}  // namespace talvenor
