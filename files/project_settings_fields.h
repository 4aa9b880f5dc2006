#pragma once

#include <string_view>
#include <utility>

#include "calc/job.h"

namespace talvenor {

// What a setting read from a project file must be: the rule of
// calc/setting_rules.h it is held to, as the command line and the window
// hold the same setting.
enum class SettingRange {
    Any,
    DesignSpeed,
    StationInterval,
    RoadbedWidth,
    SideSlope,
    SheetScale,
    SheetExaggeration,
    SheetOverlap,
    SnapChainageStep,
    SnapGradeStep,
    RadiusStep,
    TableStation,
    SectionWidth,
};

// Every field of JobSettings with its label in the project file, in the
// order the file lists them. `field(label, value, range)` is called for each;
// value is a reference into `settings` (const or not). A new field is one
// more line here; the structured bindings stop the build until it is listed.
template <class Settings, class Field>
void forEachSetting(Settings& settings, Field&& field)
{
    auto& [designSpeed, stationInterval, earthwork, sheet, snap, stationTable, editing, terrain] = settings;
    field("designSpeed", designSpeed, SettingRange::DesignSpeed);
    field("stationInterval", stationInterval, SettingRange::StationInterval);

    auto& [roadbedWidth, fillSlope, cutSlope] = earthwork;
    field("earthwork.roadbedWidth", roadbedWidth, SettingRange::RoadbedWidth);
    field("earthwork.fillSlope", fillSlope, SettingRange::SideSlope);
    field("earthwork.cutSlope", cutSlope, SettingRange::SideSlope);

    auto& [paper, horizontalScale, exaggeration, overlap, projectName, drawingNumber, horizontalBand, curvesInBand,
           fillCutSplit, geology, stationDecimals, dxfShxFonts] = sheet;
    field("sheet.paper", paper, SettingRange::Any);  // one of kSheetPapers
    field("sheet.horizontalScale", horizontalScale, SettingRange::SheetScale);
    field("sheet.exaggeration", exaggeration, SettingRange::SheetExaggeration);
    field("sheet.overlap", overlap, SettingRange::SheetOverlap);
    field("sheet.projectName", projectName, SettingRange::Any);
    field("sheet.drawingNumber", drawingNumber, SettingRange::Any);
    field("sheet.horizontalBand", horizontalBand, SettingRange::Any);
    field("sheet.curvesInBand", curvesInBand, SettingRange::Any);
    field("sheet.fillCutSplit", fillCutSplit, SettingRange::Any);
    // A list: one nested Feature per note, each held to geologyNoteRule, none overlapping.
    field("sheet.geology", geology, SettingRange::Any);
    field("sheet.stationDecimals", stationDecimals, SettingRange::Any);
    field("sheet.dxfShxFonts", dxfShxFonts, SettingRange::Any);

    auto& [snapEnabled, chainageStep, gradeStep] = snap;
    field("snap.enabled", snapEnabled, SettingRange::Any);
    field("snap.chainageStep", chainageStep, SettingRange::SnapChainageStep);
    field("snap.gradeStep", gradeStep, SettingRange::SnapGradeStep);

    auto& [from, to, continuousColumn] = stationTable;
    field("stationTable.from", from, SettingRange::TableStation);  // left out when the table starts at the profile's start
    field("stationTable.to", to, SettingRange::TableStation);
    field("stationTable.continuousColumn", continuousColumn, SettingRange::Any);

    auto& [radiusStep, laterPointsFollow, shrinkOnOverlap] = editing;
    field("editing.radiusStep", radiusStep, SettingRange::RadiusStep);
    field("editing.laterPointsFollow", laterPointsFollow, SettingRange::Any);
    field("editing.shrinkOnOverlap", shrinkOnOverlap, SettingRange::Any);

    auto& [terrainFile, terrainKind, groundFromTerrain, sectionWidth] = terrain;
    field("terrain.file", terrainFile, SettingRange::Any);  // empty: the job has no terrain
    field("terrain.kind", terrainKind, SettingRange::Any);  // one of kTerrainKindNames
    field("terrain.groundFromTerrain", groundFromTerrain, SettingRange::Any);
    field("terrain.sectionWidth", sectionWidth, SettingRange::SectionWidth);
}

// How the project file names a terrain's kind.
inline constexpr std::pair<TerrainKind, std::string_view> kTerrainKindNames[] = {
    {TerrainKind::SurveyPoints, "surveyPoints"}, {TerrainKind::Surface, "surface"}, {TerrainKind::Dem, "dem"}};

// The fields of one note of the 地质概况 band, labelled within its Feature.
template <class Note, class Field>
void forEachGeologyField(Note& note, Field&& field)
{
    auto& [from, to, text] = note;
    field("from", from, SettingRange::Any);
    field("to", to, SettingRange::Any);
    field("text", text, SettingRange::Any);
}

}  // namespace talvenor
