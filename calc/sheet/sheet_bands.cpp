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
    StationOrigin origin;    // what the station exactly is
    bool main = false;       // a main point or feature station, kept whatever its neighbours
    double textX = 0;        // where its figures stand: at its station, or offset on a leader
    StationFigures figures;  // the figures written, once it is
};

// The stations of a sheet's bands: the station table's rows (the interval's
// multiples and the alignment's main points) and the features' stations,
// in order, none twice.
std::vector<BandStation> bandStations(const IndexedSheetSource& source, double from, double to)
{
    const VerticalAlignment& alignment = source.alignment();
    std::vector<BandStation> stations;
    for (const BandRow& row : source.rowsIn(from, to))
        stations.push_back({row.chainage, row.origin, row.features != 0, 0, {}});
    auto add = [&](double chainage, bool main) {
        if (chainage < from || chainage > to || chainage < alignment.startChainage()
            || chainage > alignment.endChainage())
            return;
        stations.push_back({chainage, StationOrigin{}, main, 0, {}});
    };
    for (const RouteFeature* f : source.featuresIn(from, to)) {
        add(f->station, true);
        if (f->endStation)
            add(*f->endStation, true);
    }
    // The sheet's own ends, where they are not the table's, where there is room.
    add(from, false);
    add(to, false);
    std::stable_sort(stations.begin(), stations.end(),
                     [](const BandStation& a, const BandStation& b) { return a.chainage < b.chainage; });
    std::vector<BandStation> unique;
    for (const BandStation& s : stations) {
        if (!unique.empty() && formatStation(unique.back().chainage) == formatStation(s.chainage)) {
            unique.back().main = unique.back().main || s.main;
            continue;
        }
        unique.push_back(s);
    }
    return unique;
}

// The stations whose figures are written, and where, the same in every
// band so that the columns read across: every main point and feature
// station, its figures a column apart from the one before (offset on a
// short leader where the stations are closer, to the right, or to the left
// at the sheet's end); of the round stations those that keep a column clear
// of every figure written.
std::vector<BandStation> writtenStations(const SheetCanvas& canvas, const std::vector<BandStation>& stations,
                                         const ProfileFigures& figures)
{
    std::vector<BandStation> main;
    for (const BandStation& s : stations)
        if (s.main)
            main.push_back(s);
    for (std::size_t k = 0; k < main.size(); ++k) {
        const double x = canvas.x(main[k].chainage);
        main[k].textX = k == 0 ? x : std::max(x, main[k - 1].textX + kFigureSpacing);
    }
    const double last = canvas.x(canvas.sheet().to);
    for (std::size_t k = main.size(); k-- > 0;) {
        const double limit = k + 1 < main.size() ? main[k + 1].textX - kFigureSpacing : last;
        main[k].textX = std::min(main[k].textX, limit);
    }

    std::vector<double> taken;
    for (const BandStation& s : main)
        taken.push_back(s.textX);
    std::vector<BandStation> written = main;
    for (const BandStation& s : stations) {
        if (s.main)
            continue;
        const double x = canvas.x(s.chainage);
        auto next = std::lower_bound(taken.begin(), taken.end(), x);
        if (next != taken.end() && *next - x < kFigureSpacing)
            continue;
        if (next != taken.begin() && x - *(next - 1) < kFigureSpacing)
            continue;
        taken.insert(next, x);
        written.push_back(s);
        written.back().textX = x;
    }
    std::sort(written.begin(), written.end(),
              [](const BandStation& a, const BandStation& b) { return a.chainage < b.chainage; });
    for (BandStation& s : written)
        s.figures = figures.station(s.origin, s.chainage);
    return written;
}

double middle(const SheetBox& box) { return (box.bottom + box.top) / 2; }

// The station's tick from the band's top, slanting to its figure where that
// is offset, and the figure upright in the middle of the band.
void uprightFigure(SheetCanvas& canvas, const SheetBox& box, const BandStation& s, std::string text)
{
    const double x = canvas.x(s.chainage);
    canvas.line(SheetLayer::Bands, kThinLine, {x, box.top}, {s.textX, box.top - kBandTick});
    if (!text.empty())
        canvas.text(std::move(text), {s.textX, middle(box)}, kFigureTextHeight, TextHAlign::Center, TextVAlign::Middle,
                    90);
}

// The station's figures as the station table gives them; 填挖高度 is the
// fill height, or the cut depth negative.
std::string valueText(SheetBand band, const BandStation& s, const Stationing& stationing, const SheetSettings& settings)
{
    const StationFigures& f = s.figures;
    switch (band) {
    case SheetBand::Stations: return sheetStationText(stationing, f.chainage, settings.stationDecimals);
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
void drawGrades(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetBox& box)
{
    const ProfileFigures& figures = source.figures();
    const VerticalAlignment& alignment = figures.alignment();
    const PlannedSheet& sheet = canvas.sheet();
    const auto& points = alignment.points();
    const double h = kFigureTextHeight;
    const double inset = 1;
    const auto [first, last] = source.pointsAround(sheet.from, sheet.to);
    for (std::size_t k = first; k < last && k + 1 < points.size(); ++k) {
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

void drawSheetBands(SheetCanvas& canvas, const IndexedSheetSource& source, const SheetSettings& settings)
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
    const ProfileFigures& figures = source.figures();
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
                uprightFigure(canvas, slot.box, s, valueText(slot.band, s, source.stationing(), settings));
            break;
        case SheetBand::GradeLength: drawGrades(canvas, source, slot.box); break;
        case SheetBand::Geology: drawGeology(canvas, settings.geology, slot.box); break;
        case SheetBand::HorizontalAlignment:  // no horizontal alignment to draw yet
        case SheetBand::VerticalCurves:       // the curves' brackets are drawn with the curves
            break;
        }
    }
}

}  // namespace talvenor
