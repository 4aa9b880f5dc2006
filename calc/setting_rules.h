#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/job.h"

namespace talvenor {

// What each setting of a job may be: one definition for the project file's
// reader, the command line's options and the window's fields. Each rule
// gives an empty text for a value it allows, else what is allowed (UTF-8
// Chinese, such as "应为 500、1000、2000 或 5000"), for a message that names
// the setting and the value before it.

// The station interval (桩距): rows closer than a millimetre would print
// alike, and a station's digits must stay exact in the integer arithmetic
// of the station table (a multiple of the interval up to 10,000 km away has
// at most 13 digits with six decimals).
inline constexpr double kMinStationInterval = 0.001;  // m
inline constexpr double kMaxStationInterval = 10'000'000;  // m, kMaxChainageMetres
inline constexpr int kMaxStationIntervalDecimals = 6;
std::string stationIntervalRule(double metres);

// The design speed: one of designSpeedTable().
std::string designSpeedRule(int kmh);

// The earthwork template: a roadbed wider than any road's and side slopes
// gentler than any cut or fill are no template but a mistake, and would
// make areas beyond what the figures hold.
inline constexpr double kMaxRoadbedWidth = 100;  // m
inline constexpr double kMaxSideSlope = 20;      // m of 1:m
std::string roadbedWidthRule(double metres);
// How far each side the cross-section ground is taken: more than 0, at most
// kMaxSectionWidth (calc/terrain/terrain_limits.h).
std::string sectionWidthRule(double metres);
std::string sideSlopeRule(double ratio);

// The sheets: scales and exaggerations of their lists (calc/sheet/sheet_plan.h),
// a paper of kSheetPapers, an overlap up to kMaxSheetOverlap and geology
// notes with their stretch and text.
inline constexpr double kMaxSheetOverlap = 500;  // m
inline constexpr std::array<std::pair<SheetPaper, std::string_view>, 3> kSheetPapers = {{
    {SheetPaper::A4, "A4"},
    {SheetPaper::A3, "A3"},
    {SheetPaper::A1, "A1"},
}};
std::string sheetScaleRule(double horizontalScale);
std::string sheetExaggerationRule(int factor);
std::string sheetPaperRule();  // what a paper's name may be
std::string sheetOverlapRule(double metres);
// A note: a stretch within the chainage bound, from before to, and a text.
std::string geologyNoteRule(const GeologyNote& note);
// Notes must not overlap: the first two that do (indices into `notes`,
// in the order given), or none.
std::optional<std::pair<std::size_t, std::size_t>> overlappingGeologyNotes(const std::vector<GeologyNote>& notes);

// Snapping: the steps of the tool bar's lists (calc/snap_settings.h).
std::string snapChainageStepRule(double metres);
std::string snapGradeStepRule(double fraction);
// The step radii are rounded to: one of kRadiusSteps (calc/editing_settings.h).
std::string radiusStepRule(double metres);
// A station of the station table's range: within the chainage bound.
std::string tableStationRule(double metres);

// "a、b、c 或 d": the alternatives a value may be, for the texts above.
std::string alternativesText(const std::vector<std::string>& items);

}  // namespace talvenor
