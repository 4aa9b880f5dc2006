#pragma once

#include <vector>

#include "calc/job.h"
#include "calc/sheet/sheet_layout.h"

namespace talvenor {

// The scales a sheet can be drawn at: horizontal 1:500 to 1:5000, and the
// vertical exaggerations of kExaggerationFactors.
inline constexpr double kSheetScales[] = {500, 1000, 2000, 5000};
bool isSheetScale(double horizontalScale);
bool isSheetExaggeration(int exaggeration);

// What a sheet set is drawn from. The pointers stay valid while it is used.
struct SheetSource {
    const VerticalAlignment* alignment = nullptr;
    const GroundLine* ground = nullptr;       // none or empty: no ground line
    const RouteFeatures* features = nullptr;  // none: no features
    double stationInterval = 20;              // m, the stations written in the bands
};

// 1:horizontal along the road, 1:vertical for elevations.
struct SheetScale {
    double horizontal = 2000;
    double vertical = 200;
    double xPerMetre() const { return 1000 / horizontal; }  // mm of paper
    double yPerMetre() const { return 1000 / vertical; }
};
SheetScale sheetScale(const SheetSettings& settings);

// A stretch of a sheet drawn with one datum: the elevation at the drawing's
// bottom edge. A sheet whose lines climb or fall more than its drawing holds
// has several (断高), each starting at a round station.
struct DatumSegment {
    double from = 0;
    double to = 0;
    double datum = 0;
};

struct PlannedSheet {
    double from = 0;  // chainages, m
    double to = 0;
    std::vector<DatumSegment> datums;  // from `from` to `to`, in order, without gaps
};

// The chainages of a set's sheets: a sheet holds `capacity` metres; every
// sheet but the last ends at a round station (a multiple of the 1-2-5 step of
// a tenth of the capacity), and the next one starts `overlap` metres before
// it. The first starts at `start`, the last ends at `end`.
struct ChainageRange {
    double from = 0;
    double to = 0;
};
std::vector<ChainageRange> sheetChainages(double start, double end, double capacity, double overlap);

// The elevation ruler's step: the round elevation step that 10 mm of paper
// (or the nearest round figure above it) holds at 1:vertical.
double rulerStep(double verticalScale);

// Where the lines may run in the drawing: above a margin at the bottom and
// below the room kept at the top for curve elements and feature labels.
struct LineZone {
    double bottom = 0;  // mm of paper
    double top = 0;
};
LineZone lineZone(const SheetLayout& layout);

// The datum segments of one sheet: as few as fit the lines into the zone,
// each datum a multiple of the ruler step with the lines centred in the zone
// where they can be; a break falls on a multiple of `breakStep`. A stretch
// too steep to fit even one break step is drawn clipped.
std::vector<DatumSegment> datumSegments(const SheetSource& source, double from, double to, double zoneMetres,
                                        double bottomMarginMetres, double step, double breakStep);

// Everything that fixes where a set's sheets draw what.
struct SheetPlan {
    SheetLayout layout;
    SheetScale scale;
    LineZone zone;
    double rulerStep = 2;     // m
    double stationStep = 100; // m: the round stations sheets end at and the grid marks
    std::vector<PlannedSheet> sheets;

    double x(const PlannedSheet& sheet, double chainage) const
    {
        return layout.dataLeft + (chainage - sheet.from) * scale.xPerMetre();
    }
    double y(const DatumSegment& segment, double elevation) const
    {
        return layout.drawing.bottom + (elevation - segment.datum) * scale.yPerMetre();
    }
};

// The plan of a source's sheets; no sheets without an alignment or with
// scales that are not positive.
SheetPlan planSheets(const SheetSource& source, const SheetSettings& settings);

}  // namespace talvenor
