#pragma once

#include <string>
#include <vector>

#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The cross-section assumed by the earthwork estimate: level ground across
// the road, a roadbed of width B and side slopes 1:m in fill and 1:n in cut.
struct EarthworkTemplate {
    double roadbedWidth = 12;  // B, m
    double fillSlope = 1.5;    // m of 1:m
    double cutSlope = 1;       // n of 1:n
    friend bool operator==(const EarthworkTemplate&, const EarthworkTemplate&) = default;
};

enum class SheetPaper { A4, A3, A1 };  // all landscape

// A stretch of the 地质概况 band: what the designer writes for it.
struct GeologyNote {
    double from = 0;  // m
    double to = 0;    // m
    std::string text; // UTF-8
    friend bool operator==(const GeologyNote&, const GeologyNote&) = default;
};

// How the profile sheets (纵断面设计图) are drawn.
struct SheetSettings {
    SheetPaper paper = SheetPaper::A3;
    double horizontalScale = 2000;   // 1:horizontalScale
    int exaggeration = 10;           // vertical scale = horizontal scale / exaggeration
    double overlap = 0;              // m of road repeated at the start of the next sheet
    std::string projectName;         // 项目名称
    std::string drawingNumber;       // 图号
    bool horizontalBand = true;      // the 直线及平曲线 band (empty without a horizontal alignment)
    bool curvesInBand = false;       // curve brackets in a 竖曲线 band instead of on the drawing
    bool fillCutSplit = false;       // 填高 and 挖深 as two bands instead of one 填挖高度 band
    std::vector<GeologyNote> geology;  // the 地质概况 band; left out when empty
    bool stationDecimals = false;    // whole stations as K3+200.000 instead of K3+200
    bool dxfShxFonts = false;        // the DXF's texts in gbenor.shx and gbcbig.shx instead of 仿宋 TrueType
    friend bool operator==(const SheetSettings&, const SheetSettings&) = default;
};

// Everything of a job that is saved with it, beside its points, ground line
// and features.
struct JobSettings {
    int designSpeed = 80;          // km/h, one of designSpeedTable()
    double stationInterval = 20;   // m
    EarthworkTemplate earthwork;
    SheetSettings sheet;
    friend bool operator==(const JobSettings&, const JobSettings&) = default;
};

// One design job: what the project file holds.
struct Job {
    std::vector<AlignmentPoint> points;
    GroundLine ground;
    RouteFeatures features;
    JobSettings settings;
};

}  // namespace talvenor
