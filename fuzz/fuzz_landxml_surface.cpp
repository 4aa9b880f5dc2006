// libFuzzer target: any bytes read as a LandXML surface without crashing;
// what reads has points, faces of known points, and a TIN made of it gives
// finite heights at its triangles' centroids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/landxml_surface.h"
#include "fuzz/fuzz_terrain.h"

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
    checkTin(tinOfSurface(surface));
    return 0;
}
