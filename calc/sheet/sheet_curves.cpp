// Each grade change point's annotation: the curve's bracket with R, T, E
// and L (on the drawing, or in the 竖曲线 band as a setting), and an upright
// line down to the point with its station and elevation along it.
#include <algorithm>
#include <array>
#include <string>

#include "calc/exact_figures.h"
#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

constexpr double kFirstRowBelowTop = 8;  // mm from the drawing's top to the first bracket row
constexpr double kRowSpacing = 11;       // mm between the two rows
constexpr double kLegLength = 2.5;
constexpr double kTextGap = 1;
constexpr double kFootprintGap = 2;  // mm kept between two annotations in a row

// A curve element's text in its row: its right or left end at x.
struct ElementText {
    std::string text;
    double x = 0;
    TextHAlign align = TextHAlign::Left;
};

struct CurveAnnotation {
    double pviX = 0;
    double bvcX = 0, evcX = 0;  // equal to pviX without a curve
    bool crest = true;
    bool hasCurve = false;
    ElementText r, t, e, l;      // R and T above the bracket, E and L under it
    double left = 0, right = 0;  // the paper it takes, with its texts
};

CurveAnnotation annotationOf(const SheetCanvas& canvas, const AlignmentPoint& point, const PointCurve& curve,
                             const CurveFigures& figures)
{
    CurveAnnotation a;
    a.pviX = canvas.x(point.chainage);
    a.bvcX = a.evcX = a.pviX;
    const double h = kFigureTextHeight;
    double leftText = h + kTextGap;  // the upright station text
    double rightText = h + kTextGap;
    if (curve.hasCurve()) {
        a.hasCurve = true;
        a.crest = curve.kind == CurveKind::Crest;
        a.bvcX = canvas.x(curve.bvc);
        a.evcX = canvas.x(curve.evc);
        a.r.text = radiusText(roundedDecimal(point.radius));
        a.t.text = elementText("T", figures.tangentLength);
        a.e.text = elementText("E", figures.externalDistance);
        a.l.text = elementText("L", figures.curveLength);
        const double rWidth = std::max(sheetTextWidth(a.r.text, h), sheetTextWidth(a.e.text, h));
        const double tWidth = std::max(sheetTextWidth(a.t.text, h), sheetTextWidth(a.l.text, h));
        // R and E left of the point's line, T and L right of it; at the
        // frame's edge all four on the side that has room, clear of the line.
        const SheetBox& frame = canvas.layout().frame;
        const double x = a.pviX;
        double rRight = x - kTextGap;
        double tLeft = x + kTextGap;
        if (x + kTextGap + tWidth > frame.right - kTextGap)
            tLeft = x - kTextGap - tWidth, rRight = tLeft - 2 * kTextGap;
        else if (x - kTextGap - rWidth < frame.left + kTextGap)
            rRight = x + kTextGap + rWidth, tLeft = rRight + 2 * kTextGap;
        a.r.x = a.e.x = rRight;
        a.r.align = a.e.align = TextHAlign::Right;
        a.t.x = a.l.x = tLeft;
        leftText = std::max(leftText, x - (rRight - rWidth)) + kTextGap;
        rightText = std::max(rightText, tLeft + tWidth - x) + kTextGap;
    }
    a.left = std::min(a.bvcX, a.pviX - leftText);
    a.right = std::max(a.evcX, a.pviX + rightText);
    return a;
}

// The bracket over the curve's length at `lineY`, legs towards the line
// (down for a crest, up for a sag), R and T above it, E and L under it.
void drawBracket(SheetCanvas& canvas, const CurveAnnotation& a, double lineY, bool withTexts)
{
    const double legEnd = lineY + (a.crest ? -kLegLength : kLegLength);
    const SheetBox box{canvas.layout().dataLeft, canvas.layout().bands.front().box.bottom,
                       canvas.layout().dataRight, canvas.layout().frame.top};
    const double sheetLeft = canvas.x(canvas.sheet().from);
    const double sheetRight = canvas.x(canvas.sheet().to);
    const SheetBox within{std::max(box.left, sheetLeft), box.bottom, std::min(box.right, sheetRight), box.top};
    canvas.clippedPolyline(SheetLayer::CurveElements, kThinLine,
                           {{a.bvcX, legEnd}, {a.bvcX, lineY}, {a.evcX, lineY}, {a.evcX, legEnd}}, within);
    if (!withTexts)
        return;
    const double h = kFigureTextHeight;
    const double above = lineY + kTextGap;
    const double below = lineY - kTextGap - h;
    for (const ElementText* element : {&a.r, &a.t})
        canvas.text(element->text, {element->x, above}, h, element->align, TextVAlign::Baseline);
    for (const ElementText* element : {&a.e, &a.l})
        canvas.text(element->text, {element->x, below}, h, element->align, TextVAlign::Baseline);
}

}  // namespace

void drawSheetCurves(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings)
{
    const VerticalAlignment& alignment = source.alignment();
    const auto& points = alignment.points();
    const auto& curves = alignment.curves();
    const ProfileFigures& figures = source.figures();
    const SheetBox& drawing = canvas.layout().drawing;
    const BandSlot* band = settings.curvesInBand ? canvas.layout().band(SheetBand::VerticalCurves) : nullptr;
    const double h = kFigureTextHeight;
    std::array<double, 2> rowRight{-1e300, -1e300};

    // The start and end points are the sheet's ends, not grade changes.
    const auto [first, last] = source.pointsAround(canvas.sheet().from, canvas.sheet().to);
    for (std::size_t k = std::max<std::size_t>(first, 1); k < last && k + 1 < points.size(); ++k) {
        const PointCurve& curve = curves[k];
        const double pvi = points[k].chainage;
        const bool pviOnSheet = canvas.covers(pvi);
        const bool curveOnSheet = curve.hasCurve() && curve.evc >= canvas.sheet().from && curve.bvc <= canvas.sheet().to;
        if (!pviOnSheet && !curveOnSheet)
            continue;
        const CurveAnnotation a = annotationOf(canvas, points[k], curve, figures.curve(k));

        // The first row where it clears the one before, else the emptier row.
        std::size_t row = 0;
        if (!band && a.left < rowRight[0] + kFootprintGap)
            row = rowRight[1] < rowRight[0] ? 1 : 0;
        rowRight[row] = std::max(rowRight[row], a.right);
        const double rowY = drawing.top - kFirstRowBelowTop - double(row) * kRowSpacing;

        if (a.hasCurve) {
            if (band)
                drawBracket(canvas, a, (band->box.bottom + band->box.top) / 2, pviOnSheet);
            else
                drawBracket(canvas, a, rowY, pviOnSheet);
        }
        if (!pviOnSheet)
            continue;
        // The upright line from the row down to the point, station left of
        // it and elevation right of it, reading upwards.
        const PaperPoint point = canvas.at(pvi, points[k].elevation);
        canvas.clippedPolyline(SheetLayer::CurveElements, kThinLine, {{a.pviX, rowY}, point}, canvas.drawingBox());
        const double textTop = rowY - (a.hasCurve && !band ? kTextGap + h + 1.5 : 1.5);
        canvas.text(sheetStationText(source.stationing(), pvi, settings.stationDecimals), {a.pviX - kUprightGap, textTop}, h,
                    TextHAlign::Right, TextVAlign::Baseline, 90);
        canvas.text(formatFixed3(points[k].elevation), {a.pviX + kUprightGap + h, textTop}, h, TextHAlign::Right,
                    TextVAlign::Baseline, 90);
    }
}

}  // namespace talvenor
