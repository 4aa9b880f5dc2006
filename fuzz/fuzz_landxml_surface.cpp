// libFuzzer target: any bytes read as a LandXML surface without crashing;
// what reads has points, faces of known points, and a TIN made of it gives
// finite heights at its triangles' centroids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/landxml_surface.h"
#include "fuzz/fuzz_terrain_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const LandXmlSurface surface = readLandXmlSurface(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), {}, kFuzzTerrainBounds);
    if (surface.errors.isEmpty() == surface.points.empty())
        std::abort();
    for (const TinTriangle& f : surface.faces)
        for (std::uint32_t k : f)
            if (k >= surface.points.size())
                std::abort();
    const TinBuild tin = tinOfSurface(surface);
    if (!tin.mesh)
        return 0;
    for (const TinTriangle& t : tin.mesh->triangles()) {
        const TinVertex& a = tin.mesh->vertices()[t[0]];
        const TinVertex& b = tin.mesh->vertices()[t[1]];
        const TinVertex& c = tin.mesh->vertices()[t[2]];
        const std::optional<double> h = tin.mesh->heightAt((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
        if (!h || !std::isfinite(*h))
            std::abort();
    }
    return 0;
}
