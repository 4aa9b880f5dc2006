#include "cli/terrain_inputs.h"

#include <QFileInfo>

#include "files/terrain_files.h"

namespace talvenor {

std::optional<TerrainKind> terrainKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1StringView("csv") || suffix == QLatin1StringView("txt"))
        return TerrainKind::SurveyPoints;
    if (suffix == QLatin1StringView("xml"))
        return TerrainKind::Surface;
    if (suffix == QLatin1StringView("tif") || suffix == QLatin1StringView("tiff") || suffix == QLatin1StringView("asc"))
        return TerrainKind::Dem;
    return std::nullopt;
}

std::shared_ptr<const TerrainModel> loadTerrainInput(const QString& path, QStringList* problems, QStringList* notes)
{
    TerrainSource source;
    source.path = path;
    TerrainOpening opening = openTerrain(source);
    if (!opening.errors.isEmpty() || !opening.terrain) {
        *problems << QStringLiteral("无法读取地面模型“%1”：").arg(path);
        for (const QString& e : opening.errors)
            *problems << QStringLiteral("  ") + e;
        return nullptr;
    }
    for (const QString& n : opening.notes)
        *notes << QStringLiteral("地面模型“%1”：%2").arg(path, n);
    return opening.terrain;
}

}  // namespace talvenor
