#include "calc/point_readout.h"

#include <cmath>

#include "calc/station_text.h"

namespace talvenor {

PointReadout pointReadout(const VerticalAlignment& alignment, std::size_t k, const GroundLine* ground)
{
    const AlignmentPoint& p = alignment.points()[k];
    const PointCurve& c = alignment.curves()[k];
    PointReadout r;
    r.chainage = p.chainage;
    r.elevation = p.elevation;
    r.gradeIn = c.gradeIn;
    r.gradeOut = c.gradeOut;
    if (k > 0)
        r.lengthBefore = alignment.curves()[k - 1].gradeLength;
    r.lengthAfter = c.gradeLength;
    if (ground) {
        if (const std::optional<double> level = ground->elevationAt(p.chainage))
            r.fillOrCut = alignment.elevationAt(p.chainage) - *level;
    }
    r.radius = c.hasCurve() ? p.radius : 0;
    r.T = c.T;
    r.E = c.E;
    return r;
}

std::string pointReadoutText(const PointReadout& r)
{
    auto optionalFigure = [](const std::optional<double>& value, double scale, const char* unit) {
        return value ? formatFixed3(*value * scale) + unit : std::string("—");
    };
    std::string text = "桩号 " + formatStation(r.chainage) + "\n";
    text += "高程 " + formatFixed3(r.elevation) + "\n";
    text += "坡度 入 " + optionalFigure(r.gradeIn, 100, "%") + "  出 " + optionalFigure(r.gradeOut, 100, "%") + "\n";
    text += "坡长 前 " + optionalFigure(r.lengthBefore, 1, "") + "  后 " + optionalFigure(r.lengthAfter, 1, "") + "\n";
    if (r.fillOrCut)
        text += (*r.fillOrCut < 0 ? "挖深 " : "填高 ") + formatFixed3(std::fabs(*r.fillOrCut)) + "\n";
    text += "R " + formatFixed3(r.radius) + "  T " + formatFixed3(r.T) + "  E " + formatFixed3(r.E);
    return text;
}

}  // namespace talvenor
