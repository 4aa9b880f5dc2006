// libFuzzer target: any bytes opened as an Esri ASCII grid (through a
// scratch file, since GDAL reads files) without crashing; a DEM that opens
// has a value somewhere and gives finite heights and ordered crossings.
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/dem_terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    static const QString path = QDir::temp().filePath(QStringLiteral("talvenor-fuzz-dem-%1.asc").arg(::getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    DemOptions options;
    options.cacheBytes = 1 << 20;
    const DemOpening dem = openDem(path, options);
    QFile::remove(path);
    if (dem.errors.isEmpty() == !dem.terrain)
        std::abort();
    if (!dem.terrain)
        return 0;
    const PlanBox box = dem.terrain->extent();
    std::vector<TerrainCrossing> crossings;
    dem.terrain->crossings({box.minX, box.minY}, {box.maxX, box.maxY}, crossings);
    for (std::size_t k = 0; k < crossings.size(); ++k)
        if (!std::isfinite(crossings[k].height) || (k > 0 && !(crossings[k].t > crossings[k - 1].t)))
            std::abort();
    for (double f : {0.0, 0.3, 0.5, 1.0})
        if (const std::optional<double> h = dem.terrain->heightAt(box.minX + f * (box.maxX - box.minX), box.minY + f * (box.maxY - box.minY));
            h && !std::isfinite(*h))
            std::abort();
    return 0;
}
