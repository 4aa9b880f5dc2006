// The data bands under the drawing, read from the bottom up: 直线及平曲线,
// 里程桩号, 地面高程, 设计高程, 填挖高度 (or 填高 and 挖深), 坡度/坡长, the
// 竖曲线 band where the curve brackets go there, and 地质概况.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/exact_figures.h"
#include "calc/sheet/sheet_canvas.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"

namespace talvenor {
namespace {

// Upright figures at least this far apart (mm), so that the columns of
// figures stay apart to the eye.
constexpr double kFigureSpacing = kFigureTextHeight * 1.6;
constexpr double kBandTick = 1.5;  // mm down from a band's top at each written station

struct BandStation {
    double chainage = 0;
    StationOrigin origin;  // what the station exactly is
    bool feature = false;  // a feature station: written whatever its neighbours
    StationFigures figures;  // the figures written, once it is
};

// The stations of a sheet's bands: the station table's rows (the interval's
// multiples and the alignment's feature stations) and the features' stations,
// in order, none twice.
std::vector<BandStation> bandStations(const SheetSource& source, double from, double to)
{
    const VerticalAlignment& alignment = *source.alignment;
    const GroundLine* ground = source.ground && !source.ground->empty() ? source.ground : nullptr;
    StationTableOptions options;
    options.from = from;
    options.to = to;
    options.interval = source.stationInterval;
    std::vector<BandStation> stations;
    for (const StationRow& row : buildStationTable(alignment, options, ground))
        stations.push_back({row.chainage, row.origin, row.features != 0, {}});
    auto add = [&](double chainage, bool feature) {
        if (chainage < from || chainage > to || chainage < alignment.startChainage()
            || chainage > alignment.endChainage())
            return;
        stations.push_back({chainage, StationOrigin{}, feature, {}});
    };
    if (source.features) {
        for (const RouteFeature& f : *source.features) {
            add(f.station, true);
            if (f.endStation)
                add(*f.endStation, true);
        }
    }
    // The sheet's own ends, where they are not the table's, where there is room.
    add(from, false);
    add(to, false);
    std::stable_sort(stations.begin(), stations.end(),
                     [](const BandStation& a, const BandStation& b) { return a.chainage < b.chainage; });
    std::vector<BandStation> unique;
    for (const BandStation& s : stations) {
        if (!unique.empty() && formatStation(unique.back().chainage) == formatStation(s.chainage)) {
            unique.back().feature = unique.back().feature || s.feature;
            continue;
        }
        unique.push_back(s);
    }
    return unique;
}

// The stations that get their figures written: every feature station, and
// of the others those that keep clear of every station written.
std::vector<BandStation> writtenStations(const SheetCanvas& canvas, const std::vector<BandStation>& stations,
                                         const ProfileFigures& figures)
{
    std::vector<double> taken;
    for (const BandStation& s : stations)
        if (s.feature)
            taken.push_back(canvas.x(s.chainage));
    std::vector<BandStation> written;
    for (const BandStation& s : stations) {
        const double x = canvas.x(s.chainage);
        if (!s.feature) {
            auto next = std::lower_bound(taken.begin(), taken.end(), x);
            if (next != taken.end() && *next - x < kFigureSpacing)
                continue;
            if (next != taken.begin() && x - *(next - 1) < kFigureSpacing)
                continue;
            taken.insert(next, x);
        }
        written.push_back(s);
        written.back().figures = figures.station(s.origin, s.chainage);
    }
    return written;
}

double middle(const SheetBox& box) { return (box.bottom + box.top) / 2; }

void uprightFigure(SheetCanvas& canvas, const SheetBox& box, double x, std::string text)
{
    canvas.line(SheetLayer::Bands, kThinLine, {x, box.top}, {x, box.top - kBandTick});
    if (!text.empty())
        canvas.text(std::move(text), {x, middle(box)}, kFigureTextHeight, TextHAlign::Center, TextVAlign::Middle, 90);
}

// The station's figures as the station table gives them; 填挖高度 is the
// fill height, or the cut depth negative.
std::string valueText(SheetBand band, const BandStation& s)
{
    const StationFigures& f = s.figures;
    switch (band) {
    case SheetBand::Stations: return formatStation(f.chainage);
    case SheetBand::Design: return f.designElevation.text();
    case SheetBand::Ground: return f.ground ? f.ground->text() : std::string();
    case SheetBand::FillCut:
        if (f.fillHeight)
            return f.fillHeight->text();
        return f.cutDepth ? Fixed3::fromThousandths(-f.cutDepth->thousandths()).text() : std::string();
    case SheetBand::Fill: return f.fillHeight ? f.fillHeight->text() : std::string();
    case SheetBand::Cut: return f.cutDepth && !f.fillHeight ? f.cutDepth->text() : std::string();
    default: return {};
    }
}

// One diagonal a grade, rising or falling across the band over the part of
// the grade on this sheet, the grade above it and the length under it;
// upright lines at the grade change points.
void drawGrades(SheetCanvas& canvas, const ProfileFigures& figures, const SheetBox& box)
{
    const VerticalAlignment& alignment = figures.alignment();
    const PlannedSheet& sheet = canvas.sheet();
    const auto& points = alignment.points();
    const double h = kFigureTextHeight;
    const double inset = 1;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const double a = std::max(points[k].chainage, sheet.from);
        const double b = std::min(points[k + 1].chainage, sheet.to);
        if (!(a < b))
            continue;
        const double xa = canvas.x(a);
        const double xb = canvas.x(b);
        const double grade = alignment.grade(k);
        const double mid = middle(box);
        if (grade > 0)
            canvas.line(SheetLayer::Bands, kThinLine, {xa, box.bottom + inset}, {xb, box.top - inset});
        else if (grade < 0)
            canvas.line(SheetLayer::Bands, kThinLine, {xa, box.top - inset}, {xb, box.bottom + inset});
        else
            canvas.line(SheetLayer::Bands, kThinLine, {xa, mid}, {xb, mid});
        if (points[k + 1].chainage <= sheet.to && k + 2 < points.size())
            canvas.line(SheetLayer::Bands, kThinLine, {xb, box.bottom}, {xb, box.top});

        const double xc = (xa + xb) / 2;
        const CurveFigures curve = figures.curve(k);
        const std::string gradeText = gradePercentText(*curve.gradeOutPercent);
        const std::string lengthText = curve.gradeLength->text();
        // Above the diagonal: left of the middle where it rises, right where it falls.
        const TextHAlign gradeAlign = grade > 0 ? TextHAlign::Right : grade < 0 ? TextHAlign::Left : TextHAlign::Center;
        const TextHAlign lengthAlign = grade > 0 ? TextHAlign::Left : grade < 0 ? TextHAlign::Right : TextHAlign::Center;
        const double shift = grade == 0 ? 0 : 1;
        canvas.text(gradeText, {grade > 0 ? xc - shift : xc + shift, mid + 1}, h, gradeAlign, TextVAlign::Baseline);
        canvas.text(lengthText, {grade > 0 ? xc + shift : xc - shift, mid - 1 - h}, h, lengthAlign,
                    TextVAlign::Baseline);
    }
}

void drawGeology(SheetCanvas& canvas, const std::vector<GeologyNote>& notes, const SheetBox& box)
{
    const PlannedSheet& sheet = canvas.sheet();
    for (const GeologyNote& note : notes) {
        const double a = std::max(note.from, sheet.from);
        const double b = std::min(note.to, sheet.to);
        if (!(a < b))
            continue;
        for (double end : {note.from, note.to})
            if (end > sheet.from && end < sheet.to)
                canvas.line(SheetLayer::Bands, kThinLine, {canvas.x(end), box.bottom}, {canvas.x(end), box.top});
        const double room = canvas.x(b) - canvas.x(a) - 2;
        double height = kFigureTextHeight;
        const double width = sheetTextWidth(note.text, height);
        if (width > room && room > 0)
            height = std::max(1.8, height * room / width);
        canvas.text(note.text, {(canvas.x(a) + canvas.x(b)) / 2, middle(box)}, height, TextHAlign::Center,
                    TextVAlign::Middle);
    }
}

}  // namespace

void drawSheetBands(SheetCanvas& canvas, const SheetSource& source, const SheetSettings& settings)
{
    const SheetLayout& layout = canvas.layout();
    if (layout.bands.empty())
        return;
    // The bands' lines and titles.
    for (const BandSlot& slot : layout.bands) {
        const bool topmost = &slot == &layout.bands.back();
        canvas.line(SheetLayer::Bands, topmost ? kMediumLine : kThinLine, {slot.box.left, slot.box.top},
                    {slot.box.right, slot.box.top});
        const std::vector<std::string_view> title = sheetBandTitle(slot.band);
        const double titleX = (layout.frame.left + layout.titleRight) / 2;
        const double lineHeight = kLabelTextHeight * 1.5;
        double y = middle(slot.box) + lineHeight * double(title.size() - 1) / 2;
        for (std::string_view line : title) {
            double height = kLabelTextHeight;
            const double width = sheetTextWidth(line, height);
            if (width > kBandTitleWidth - 2)
                height *= (kBandTitleWidth - 2) / width;
            canvas.text(std::string(line), {titleX, y}, height, TextHAlign::Center, TextVAlign::Middle);
            y -= lineHeight;
        }
    }
    canvas.line(SheetLayer::Bands, kThinLine, {layout.titleRight, layout.bands.front().box.bottom},
                {layout.titleRight, layout.bands.back().box.top});

    const PlannedSheet& sheet = canvas.sheet();
    const GroundLine* ground = source.ground && !source.ground->empty() ? source.ground : nullptr;
    const ProfileFigures figures(*source.alignment, ground);
    const std::vector<BandStation> stations =
        writtenStations(canvas, bandStations(source, sheet.from, sheet.to), figures);
    for (const BandSlot& slot : layout.bands) {
        switch (slot.band) {
        case SheetBand::Stations:
        case SheetBand::Design:
        case SheetBand::Ground:
        case SheetBand::FillCut:
        case SheetBand::Fill:
        case SheetBand::Cut:
            for (const BandStation& s : stations)
                uprightFigure(canvas, slot.box, canvas.x(s.chainage), valueText(slot.band, s));
            break;
        case SheetBand::GradeLength: drawGrades(canvas, figures, slot.box); break;
        case SheetBand::Geology: drawGeology(canvas, settings.geology, slot.box); break;
        case SheetBand::HorizontalAlignment:  // no horizontal alignment to draw yet
        case SheetBand::VerticalCurves:       // the curves' brackets are drawn with the curves
            break;
        }
    }
}

}  // namespace talvenor
