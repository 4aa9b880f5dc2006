#include "calc/setting_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "calc/design_check.h"
#include "calc/exaggeration.h"
#include "calc/limits.h"
#include "calc/sheet/sheet_plan.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/terrain/terrain_limits.h"

namespace talvenor {
namespace {

std::string figure(double value) { return roundedDecimal(value).trimmedText(); }

// "应为 a 至 b 之间的数" for a closed range.
std::string betweenText(double low, double high, const char* unit)
{
    return "应为 " + figure(low) + " 至 " + figure(high) + " 之间的" + unit;
}

}  // namespace

std::string alternativesText(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            text += k + 1 == items.size() ? " 或 " : "、";
        text += items[k];
    }
    return text;
}

std::string stationIntervalRule(double metres)
{
    const StationOrigin digits = decimalOrigin(metres);
    const int decimals = std::max(0, -int(digits.exponent));
    if (std::isfinite(metres) && metres >= kMinStationInterval && metres <= kMaxStationInterval
        && decimals <= kMaxStationIntervalDecimals)
        return {};
    return betweenText(kMinStationInterval, kMaxStationInterval, "米数") + "，小数不超过 "
        + std::to_string(kMaxStationIntervalDecimals) + " 位（桩距小于 " + figure(kMinStationInterval)
        + " m 时相邻的桩无法区分）";
}

std::string designSpeedRule(int kmh)
{
    if (limitsForSpeed(kmh))
        return {};
    std::vector<std::string> speeds;
    for (const DesignSpeedLimits& limits : designSpeedTable())
        speeds.push_back(std::to_string(limits.speedKmh));
    return "不是规范中的设计速度：应为 " + alternativesText(speeds) + "（km/h）";
}

std::string roadbedWidthRule(double metres)
{
    if (metres > 0 && metres <= kMaxRoadbedWidth)
        return {};
    return "应为大于 0、不大于 " + figure(kMaxRoadbedWidth) + " 的米数";
}

std::string sectionWidthRule(double metres)
{
    if (metres > 0 && metres <= kMaxSectionWidth)
        return {};
    return "应为大于 0、不大于 " + figure(kMaxSectionWidth) + " 的米数";
}

std::string sideSlopeRule(double ratio)
{
    if (ratio >= 0 && ratio <= kMaxSideSlope)
        return {};
    return betweenText(0, kMaxSideSlope, "数");
}

std::string sheetScaleRule(double horizontalScale)
{
    if (isSheetScale(horizontalScale))
        return {};
    std::vector<std::string> scales;
    for (double scale : kSheetScales)
        scales.push_back(figure(scale));
    return "应为 " + alternativesText(scales);
}

std::string sheetExaggerationRule(int factor)
{
    if (isSheetExaggeration(factor))
        return {};
    std::vector<std::string> factors;
    for (int f : kExaggerationFactors)
        factors.push_back(std::to_string(f));
    return "应为 " + alternativesText(factors);
}

std::string sheetPaperRule()
{
    std::vector<std::string> names;
    for (const auto& paper : kSheetPapers)
        names.emplace_back(paper.second);
    return "应为 " + alternativesText(names);
}

std::string sheetOverlapRule(double metres)
{
    if (metres >= 0 && metres <= kMaxSheetOverlap)
        return {};
    return betweenText(0, kMaxSheetOverlap, "米数");
}

namespace {

template <std::size_t N>
std::string stepRule(double value, const std::array<double, N>& steps, double shown, const char* unit)
{
    if (std::find(steps.begin(), steps.end(), value) != steps.end())
        return {};
    std::vector<std::string> items;
    for (const double step : steps)
        items.push_back(figure(step * shown) + unit);
    return "应为 " + alternativesText(items);
}

}  // namespace

std::string snapChainageStepRule(double metres) { return stepRule(metres, kChainageSnapSteps, 1, " m"); }
std::string snapGradeStepRule(double fraction) { return stepRule(fraction, kGradeSnapSteps, 100, " %"); }
std::string radiusStepRule(double metres) { return stepRule(metres, kRadiusSteps, 1, " m"); }

std::string tableStationRule(double metres)
{
    return chainageInRange(metres) ? std::string() : chainageOutOfRangeText();
}

std::string geologyNoteRule(const GeologyNote& note)
{
    if (!std::isfinite(note.from) || !std::isfinite(note.to) || !chainageInRange(note.from)
        || !chainageInRange(note.to))
        return chainageOutOfRangeText();
    if (!(note.from < note.to))
        return "终点桩号须大于起点桩号";
    if (std::all_of(note.text.begin(), note.text.end(), [](char c) { return c == ' ' || c == '\t'; }))
        return "没有填写地质概况";
    return {};
}

std::optional<std::pair<std::size_t, std::size_t>> overlappingGeologyNotes(const std::vector<GeologyNote>& notes)
{
    std::vector<std::size_t> order(notes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return notes[a].from < notes[b].from; });
    for (std::size_t k = 1; k < order.size(); ++k)
        if (notes[order[k]].from < notes[order[k - 1]].to)
            return std::minmax(order[k - 1], order[k]);
    return std::nullopt;
}

}  // namespace talvenor
