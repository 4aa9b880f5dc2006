#include "calc/point_readout.h"

#include "calc/exact_figures.h"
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

    const ProfileFigures figures(alignment, ground);
    const CurveFigures curve = figures.curve(k);
    PointReadout::Figures& f = r.figures;
    f.elevation = roundedDecimal(p.elevation);
    f.gradeInPercent = curve.gradeInPercent;
    f.gradeOutPercent = curve.gradeOutPercent;
    if (k > 0)
        f.lengthBefore = figures.curve(k - 1).gradeLength;
    f.lengthAfter = curve.gradeLength;
    if (r.fillOrCut) {
        const StationFigures at = figures.station(StationOrigin{}, p.chainage);
        f.fillHeight = at.fillHeight;
        f.cutDepth = at.cutDepth;
    }
    f.radius = roundedDecimal(r.radius);
    f.T = curve.tangentLength;
    f.E = curve.externalDistance;
    return r;
}

std::string pointReadoutText(const PointReadout& r)
{
    const PointReadout::Figures& f = r.figures;
    auto optionalFigure = [](const std::optional<Fixed3>& value, const char* unit) {
        return value ? value->text() + unit : std::string("—");
    };
    std::string text = "桩号 " + formatStation(r.chainage) + "\n";
    text += "高程 " + f.elevation.text() + "\n";
    text += "坡度 入 " + optionalFigure(f.gradeInPercent, "%") + "  出 " + optionalFigure(f.gradeOutPercent, "%") + "\n";
    text += "坡长 前 " + optionalFigure(f.lengthBefore, "") + "  后 " + optionalFigure(f.lengthAfter, "") + "\n";
    if (f.cutDepth && !f.fillHeight)
        text += "挖深 " + f.cutDepth->text() + "\n";
    else if (f.fillHeight)
        text += "填高 " + f.fillHeight->text() + "\n";
    text += "R " + f.radius.text() + "  T " + f.T.text() + "  E " + f.E.text();
    return text;
}

}  // namespace talvenor
