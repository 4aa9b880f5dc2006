#pragma once

#include <string>
#include <vector>

#include "calc/job.h"
#include "calc/sheet/sheet_layout.h"
#include "calc/sheet/sheet_source.h"

namespace talvenor {

// The scales a sheet can be drawn at: horizontal 1:500 to 1:5000, and the
// vertical exaggerations of kExaggerationFactors.
inline constexpr double kSheetScales[] = {500, 1000, 2000, 5000};
bool isSheetScale(double horizontalScale);
bool isSheetExaggeration(int exaggeration);

// The most sheets one set is composed of: 1,000 km at 1:500 on A3 take
// 6,250. Settings that need more are refused with the count they need.
inline constexpr int kMaxSheets = 20'000;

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
// it. The first starts at `start`, the last ends at `end`. No more than
// `maxCount` ranges: one more says that more would be needed.
struct ChainageRange {
    double from = 0;
    double to = 0;
};
std::vector<ChainageRange> sheetChainages(double start, double end, double capacity, double overlap,
                                          int maxCount = kMaxSheets);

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

// Where the lines of a sheet leave the drawing's zone even with datum steps.
struct UnfittedStretch {
    int sheet = 0;  // from 0
    double from = 0;
    double to = 0;
};

// Everything that fixes where a set's sheets draw what.
struct SheetPlan {
    SheetLayout layout;
    SheetScale scale;
    LineZone zone;
    double rulerStep = 2;     // m
    double datumUnit = 2;     // m: a datum step moves the ruler by a multiple of this
    double stationStep = 100; // m: the round stations sheets end at and the grid marks
    std::vector<PlannedSheet> sheets;
    // Why there are no sheets where the alignment would have some (a Chinese
    // sentence); empty otherwise.
    std::string refusal;
    // Stretches too steep for the exaggeration, in order.
    std::vector<UnfittedStretch> unfitted;
    // The largest exaggeration below the settings' at which those fit; 0
    // where none of the list does.
    int fittingExaggeration = 0;

    double x(const PlannedSheet& sheet, double chainage) const
    {
        return layout.dataLeft + (chainage - sheet.from) * scale.xPerMetre();
    }
    double y(const DatumSegment& segment, double elevation) const
    {
        return layout.drawing.bottom + (elevation - segment.datum) * scale.yPerMetre();
    }
};

// The plan of a source's sheets; no sheets without an alignment, and none
// with a reason for scales that are not positive and finite or that would
// take more than kMaxSheets sheets.
SheetPlan planSheets(const IndexedSheetSource& source, const SheetSettings& settings);

// What the sheet settings and the command line say of a plan whose lines do
// not fit: where, and the exaggeration to take instead (a Chinese
// sentence); empty when everything fits.
std::string sheetFitMessage(const SheetPlan& plan, const SheetSettings& settings);

}  // namespace talvenor
