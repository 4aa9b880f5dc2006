// libFuzzer target: any bytes read as LandXML without crashing; a file that
// reads to a valid alignment is exported and read back to the same points.
// The export writes at most six decimals, so a point with more (a file in
// feet, converted to metres) comes back within half a unit of the sixth;
// where every point comes back exactly, so do the radii (within rounding).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/landxml.h"
#include "fuzz/fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const LandXmlResult read =
        readLandXml(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), {}, kFuzzBounds);
    if (!read.errors.isEmpty()) {
        if (!read.points.empty() || !read.ground.empty())
            std::abort();
        return 0;
    }
    auto built = VerticalAlignment::build(read.points);
    const auto* alignment = std::get_if<VerticalAlignment>(&built);
    if (!alignment)
        return 0;
    const LandXmlResult again = readLandXml(writeLandXml(*alignment, read.profileName), {}, kFuzzBounds);
    if (!again.errors.isEmpty() || again.points.size() != read.points.size())
        std::abort();
    // Half a unit of the sixth decimal, and the doubles' own rounding.
    auto withinSixDecimals = [](double a, double b) { return std::abs(a - b) <= 5e-7 + 1e-15 * std::abs(a); };
    bool same = true;
    for (std::size_t k = 0; k < read.points.size(); ++k) {
        const AlignmentPoint& a = read.points[k];
        const AlignmentPoint& b = again.points[k];
        if (!withinSixDecimals(a.chainage, b.chainage) || !withinSixDecimals(a.elevation, b.elevation))
            std::abort();
        same = same && a.chainage == b.chainage && a.elevation == b.elevation;
    }
    for (std::size_t k = 0; same && k < read.points.size(); ++k) {
        const AlignmentPoint& a = read.points[k];
        const AlignmentPoint& b = again.points[k];
        // A curve shorter than a nanometre need not keep its radius.
        if (alignment->curves()[k].L > 1e-9 && std::abs(a.radius - b.radius) > 1e-6 * std::max(1.0, a.radius))
            std::abort();
    }
    return 0;
}
