#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/editing_settings.h"
#include "calc/plan/plan_layout.h"
#include "calc/route_features.h"
#include "calc/shared_vector.h"
#include "calc/snap_settings.h"
#include "calc/station_table.h"
#include "calc/terrain/terrain_model.h"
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

// The station table's stations: every multiple of the interval between the
// ends (the profile's own where none is given) and every feature station.
struct StationTableSettings {
    std::optional<double> from;  // m, continuous
    std::optional<double> to;    // m, continuous
    bool continuousColumn = false;  // a column of the continuous distance (连续里程) beside the labelled stations
    friend bool operator==(const StationTableSettings&, const StationTableSettings&) = default;
};

// The terrain (数字地面模型) a job's ground is taken from: its file and what
// kind of file it is, whether the ground line in use is taken from it along
// the route in plan (or is the ground line typed or read from a file), and
// how far each side the cross-section ground (横断面地面线) reaches.
enum class TerrainKind { SurveyPoints, Surface, Dem };
inline constexpr double kDefaultCrossSectionWidth = 30;  // m each side
struct TerrainSettings {
    std::string file;  // UTF-8, relative to the project file's folder where it lies within it; empty: none
    TerrainKind kind = TerrainKind::SurveyPoints;
    bool groundFromTerrain = false;
    double sectionWidth = kDefaultCrossSectionWidth;
    friend bool operator==(const TerrainSettings&, const TerrainSettings&) = default;
};

// Everything of a job that is saved with it, beside its points, ground line
// and features.
struct JobSettings {
    int designSpeed = 80;          // km/h, one of designSpeedTable()
    double stationInterval = 20;   // m
    EarthworkTemplate earthwork;
    SheetSettings sheet;
    SnapSettings snap{};
    StationTableSettings stationTable{};
    EditingSettings editing{};
    TerrainSettings terrain{};
    friend bool operator==(const JobSettings&, const JobSettings&) = default;
};

// A figure of a point that was typed as text that does not read: the points
// table keeps the text to be put right, and the job has no profile until it is.
struct UnreadFigure {
    std::size_t point = 0;
    PointField field = PointField::Chainage;  // Chainage, Elevation or Radius
    std::string text;  // UTF-8, as typed; empty for a figure left out
    friend bool operator==(const UnreadFigure&, const UnreadFigure&) = default;
};

// One design job: what the project file holds. Its points, ground line and
// features are in continuous distance along the line; the chain breaks label
// them. A copy shares the points and the ground line.
struct Job {
    SharedVector<AlignmentPoint> points;
    GroundLine ground;
    RouteFeatures features;
    JobSettings settings;
    ChainBreaks chainBreaks{};
    std::vector<UnreadFigure> unread{};  // in order of point and field
    PlanLayout plan{};  // the route in plan as typed; empty when the job has none
    // The terrain of settings.terrain as opened (not saved: the project
    // file keeps its file and the ground line last taken from it); none
    // while it is not open. With settings.terrain.groundFromTerrain the
    // solution takes the ground line from it along the plan; `ground` is
    // then the ground line last taken, which is saved.
    std::shared_ptr<const TerrainModel> terrain{};
};

// A row of the points table as typed: the point and, for each of its
// figures (by PointField: chainage, elevation, radius) typed as text that
// does not read, that text; the point holds no value for it then.
struct PointEntry {
    AlignmentPoint point;
    std::array<std::optional<std::string>, 3> unread;
    friend bool operator==(const PointEntry&, const PointEntry&) = default;
};

// Rows [first, first + count) of the points table.
std::vector<PointEntry> pointEntries(const Job& job, std::size_t first, std::size_t count);
// Rows [first, first + removed) of the points table give way to `inserted`.
void splicePoints(Job& job, std::size_t first, std::size_t removed, std::vector<PointEntry> inserted);

}  // namespace talvenor
