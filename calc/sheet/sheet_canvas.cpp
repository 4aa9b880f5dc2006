#include "calc/sheet/sheet_canvas.h"

#include <algorithm>

#include "calc/sheet/paper_clip.h"

namespace talvenor {
namespace {

// The profile line at a chainage between two of its points.
double interpolate(const ProfilePoint& a, const ProfilePoint& b, double chainage)
{
    if (b.chainage == a.chainage)
        return a.elevation;
    return a.elevation + (b.elevation - a.elevation) * (chainage - a.chainage) / (b.chainage - a.chainage);
}

}  // namespace

const DatumSegment& SheetCanvas::segmentAt(double chainage) const
{
    for (const DatumSegment& segment : sheet_.datums)
        if (chainage <= segment.to)
            return segment;
    return sheet_.datums.back();
}

SheetBox SheetCanvas::drawingBox() const
{
    const SheetBox& drawing = layout().drawing;
    return {x(sheet_.from), drawing.bottom, x(sheet_.to), drawing.top};
}

void SheetCanvas::line(SheetLayer layer, const LineStyle& style, PaperPoint a, PaperPoint b)
{
    const PaperPoint points[2] = {a, b};
    sink_.polyline(layer, style, points, false);
}

void SheetCanvas::polyline(SheetLayer layer, const LineStyle& style, const std::vector<PaperPoint>& points,
                           bool closed)
{
    if (points.size() >= 2)
        sink_.polyline(layer, style, points, closed);
}

void SheetCanvas::clippedPolyline(SheetLayer layer, const LineStyle& style, const std::vector<PaperPoint>& points,
                                  const SheetBox& box)
{
    for (const auto& part : clipPolyline(points, box))
        sink_.polyline(layer, style, part, false);
}

void SheetCanvas::profileLine(SheetLayer layer, const LineStyle& style, const std::vector<ProfilePoint>& points)
{
    if (points.size() < 2)
        return;
    const SheetBox box = drawingBox();
    std::vector<PaperPoint> paper;
    for (const DatumSegment& segment : sheet_.datums) {
        if (points.back().chainage < segment.from || points.front().chainage > segment.to)
            continue;
        paper.clear();
        auto add = [&](double chainage, double elevation) {
            paper.push_back({x(chainage), plan_.y(segment, elevation)});
        };
        // The first point at or after the segment's start.
        auto it = std::lower_bound(points.begin(), points.end(), segment.from,
                                   [](const ProfilePoint& p, double c) { return p.chainage < c; });
        if (it != points.begin() && it != points.end() && it->chainage > segment.from)
            add(segment.from, interpolate(*(it - 1), *it, segment.from));
        for (; it != points.end() && it->chainage <= segment.to; ++it)
            add(it->chainage, it->elevation);
        if (it != points.end() && it != points.begin() && (it - 1)->chainage < segment.to)
            add(segment.to, interpolate(*(it - 1), *it, segment.to));
        clippedPolyline(layer, style, paper, box);
    }
}

void SheetCanvas::text(std::string content, PaperPoint at, double height, TextHAlign h, TextVAlign v,
                       double rotation)
{
    SheetText t;
    t.text = std::move(content);
    t.at = at;
    t.height = height;
    t.hAlign = h;
    t.vAlign = v;
    t.rotation = rotation;
    sink_.text(SheetLayer::Text, t);
}

}  // namespace talvenor
