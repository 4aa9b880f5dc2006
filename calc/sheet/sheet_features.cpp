// The features along the road at their stations: a symbol for each type
// (a bridge's deck over its span, a culvert's pipe, an underpass's box, a
// crossing, a benchmark's triangle, a control's point), the limits a design
// line must keep, and a label on a leader with the name, the note, the
// station and the limits.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

constexpr double kLabelTopBelowDrawingTop = 26;  // mm: under the two bracket rows
constexpr double kDeckDepth = 1.2;               // mm of paper under the design line
constexpr double kLimitHalf = 3;                 // a limit mark's half length
constexpr double kHatch = 1;                     // its hatch ticks
constexpr double kLabelMarginGap = 1;            // mm: a spanning feature's label clear of the sheet's end

class FeaturePainter {
public:
    FeaturePainter(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings)
        : canvas_(canvas), source_(source), settings_(settings)
    {
    }

    void draw(const RouteFeature& feature)
    {
        const double from = feature.station;
        const double to = feature.endStation.value_or(feature.station);
        if (to < canvas_.sheet().from || from > canvas_.sheet().to)
            return;
        const VerticalAlignment& alignment = source_.alignment();
        // A span reaching just past the sheet's end is labelled on the next.
        const std::optional<double> labelled =
            featureLabelChainage(feature, canvas_.sheet().from, canvas_.sheet().to, canvas_.plan().scale.xPerMetre());
        const double middle = labelled.value_or(std::clamp((from + to) / 2, canvas_.sheet().from, canvas_.sheet().to));
        if (middle < alignment.startChainage() || middle > alignment.endChainage())
            return;
        const double design = alignment.elevationAt(middle);
        PaperPoint anchor = canvas_.at(middle, design);

        switch (feature.type) {
        case RouteFeatureType::Bridge: drawDeck(from, to); break;
        case RouteFeatureType::Culvert: anchor = drawOnGround(middle, design, Shape::Pipe); break;
        case RouteFeatureType::Underpass: anchor = drawOnGround(middle, design, Shape::Box); break;
        case RouteFeatureType::Crossing: drawCrossing(anchor); break;
        case RouteFeatureType::Benchmark: anchor = drawBenchmark(feature, middle, design); break;
        case RouteFeatureType::Control:
        case RouteFeatureType::Other: drawPoint(anchor); break;
        }
        if (!labelled)
            return;
        if (feature.minElevation)
            anchor = drawLimit(middle, *feature.minElevation, false);
        if (feature.maxElevation)
            anchor = drawLimit(middle, *feature.maxElevation, true);
        drawLabel(feature, middle, anchor);
    }

private:
    enum class Shape { Pipe, Box };

    std::optional<double> groundAt(double chainage) const
    {
        if (!source_.ground())
            return std::nullopt;
        return source_.ground()->elevationAt(chainage);
    }

    void shape(const std::vector<PaperPoint>& points, bool closed = false)
    {
        std::vector<PaperPoint> path = points;
        if (closed && !path.empty())
            path.push_back(path.front());
        canvas_.clippedPolyline(SheetLayer::Features, kMediumLine, path, canvas_.drawingBox());
    }

    bool inside(PaperPoint p) const
    {
        const SheetBox box = canvas_.drawingBox();
        return p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top;
    }

    // The deck under the design line over the span, abutments down to the ground.
    void drawDeck(double from, double to)
    {
        const VerticalAlignment& alignment = source_.alignment();
        from = std::max({from, canvas_.sheet().from, alignment.startChainage()});
        to = std::min({to, canvas_.sheet().to, alignment.endChainage()});
        if (!(from <= to))
            return;
        const double depth = kDeckDepth / canvas_.plan().scale.yPerMetre();
        std::vector<ProfilePoint> underside;
        const int samples = 16;
        for (int s = 0; s <= samples; ++s) {
            const double c = from + (to - from) * s / samples;
            underside.push_back({c, alignment.elevationAt(c) - depth});
        }
        canvas_.profileLine(SheetLayer::Features, kMediumLine, underside);
        for (double end : {from, to}) {
            const double top = alignment.elevationAt(end);
            const double bottom = groundAt(end).value_or(top - depth);
            shape({canvas_.at(end, top), canvas_.at(end, std::min(bottom, top - depth))});
        }
    }

    // A pipe (circle) or a box standing on the ground, or under the design
    // line without a ground line; gives its top.
    PaperPoint drawOnGround(double chainage, double design, Shape kind)
    {
        const double size = 3;  // mm
        const PaperPoint foot = canvas_.at(chainage, groundAt(chainage).value_or(design) );
        const PaperPoint base{foot.x, std::min(foot.y, canvas_.at(chainage, design).y - size - 0.5)};
        if (kind == Shape::Pipe) {
            const PaperPoint centre{base.x, base.y + size / 2};
            if (inside(centre))
                canvas_.sink().circle(SheetLayer::Features, kMediumLine, centre, size / 2);
        } else {
            shape({{base.x - size * 0.6, base.y}, {base.x + size * 0.6, base.y}, {base.x + size * 0.6, base.y + size},
                   {base.x - size * 0.6, base.y + size}},
                  true);
        }
        return canvas_.at(chainage, design);
    }

    void drawCrossing(PaperPoint at)
    {
        const double r = 1.2;
        if (inside(at))
            canvas_.sink().circle(SheetLayer::Features, kThinLine, at, r);
        const double d = r * 0.7071;
        shape({{at.x - d, at.y - d}, {at.x + d, at.y + d}});
        shape({{at.x - d, at.y + d}, {at.x + d, at.y - d}});
    }

    void drawPoint(PaperPoint at)
    {
        if (inside(at))
            canvas_.sink().circle(SheetLayer::Features, kThinLine, at, 0.8);
    }

    // A filled triangle standing on the benchmark's elevation (its lower or
    // upper limit as given, else the ground).
    PaperPoint drawBenchmark(const RouteFeature& feature, double chainage, double design)
    {
        const double level = feature.minElevation.value_or(feature.maxElevation.value_or(
            groundAt(chainage).value_or(design)));
        const PaperPoint base = canvas_.at(chainage, level);
        const double size = 2.5;
        if (inside(base)) {
            const PaperPoint corners[3] = {{base.x - size / 2, base.y}, {base.x + size / 2, base.y},
                                           {base.x, base.y + size}};
            canvas_.sink().fill(SheetLayer::Features, corners);
        }
        return {base.x, base.y + size};
    }

    // A level line at the limit with hatch ticks on the side the design line
    // may not go: under a lowest elevation, over a highest one.
    PaperPoint drawLimit(double chainage, double elevation, bool highest)
    {
        const PaperPoint p = canvas_.at(chainage, elevation);
        shape({{p.x - kLimitHalf, p.y}, {p.x + kLimitHalf, p.y}});
        const double side = highest ? 1 : -1;
        for (double dx = -kLimitHalf; dx < kLimitHalf + 1e-9; dx += kLimitHalf)
            shape({{p.x + dx, p.y}, {p.x + dx - kHatch * 0.7, p.y + side * kHatch}});
        return p;
    }

    void drawLabel(const RouteFeature& feature, double chainage, PaperPoint anchor)
    {
        const SheetBox& drawing = canvas_.layout().drawing;
        const double top = drawing.top - kLabelTopBelowDrawingTop;
        const double x = canvas_.x(chainage);
        const double h = kFigureTextHeight;
        if (anchor.y < top)
            canvas_.clippedPolyline(SheetLayer::Features, kThinLine, {{x, top}, {x, anchor.y}}, canvas_.drawingBox());

        std::string name = feature.name.empty() ? std::string(routeFeatureTypeText(feature.type)) : feature.name;
        if (!feature.note.empty())
            name += " " + feature.note;
        const Stationing& stationing = source_.stationing();
        std::string where = sheetStationText(stationing, feature.station, settings_.stationDecimals);
        if (feature.endStation)
            where += "～" + sheetStationText(stationing, *feature.endStation, settings_.stationDecimals);
        if (feature.minElevation)
            where += " 最低 " + formatFixed3(*feature.minElevation);
        if (feature.maxElevation)
            where += " 最高 " + formatFixed3(*feature.maxElevation);
        canvas_.text(name, {x - kUprightGap, top}, h, TextHAlign::Right, TextVAlign::Baseline, 90);
        canvas_.text(where, {x + kUprightGap + h, top}, h, TextHAlign::Right, TextVAlign::Baseline, 90);
    }

    SheetCanvas& canvas_;
    const IndexedSheetSource& source_;
    const SheetSettings& settings_;
};

}  // namespace

std::optional<double> featureLabelChainage(const RouteFeature& feature, double from, double to, double xPerMetre)
{
    const double end = feature.endStation.value_or(feature.station);
    const double middle = (feature.station + end) / 2;
    if (middle >= from && middle <= to)
        return middle;
    // Off the sheet: inside its end by the label's width, where the span
    // goes on that far into the sheet.
    const double margin = (kUprightPairHalfWidth + kLabelMarginGap) / xPerMetre;
    const double inside = middle < from ? from + margin : to - margin;
    if (inside < feature.station || inside > end || inside < from || inside > to)
        return std::nullopt;
    return inside;
}

void drawSheetFeatures(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings)
{
    FeaturePainter painter(canvas, source, settings);
    for (const RouteFeature* feature : source.featuresIn(canvas.sheet().from, canvas.sheet().to))
        painter.draw(*feature);
}

}  // namespace talvenor
