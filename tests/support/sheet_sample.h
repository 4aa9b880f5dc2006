#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>

#include "calc/job.h"
#include "calc/sheet/sheet_set.h"
#include "files/alignment_files.h"

// The sample 80 km/h alignment of docs/examples with its ground line and a
// few features along it, as the sheet tests and the pictures of the sheet
// draw it.
namespace sheet_sample {

inline talvenor::RouteFeatures features()
{
    using talvenor::RouteFeatureType;
    return {
        {RouteFeatureType::Culvert, 3460, std::nullopt, "盖板涵", std::nullopt, std::nullopt, "1-2×2 m"},
        {RouteFeatureType::Bridge, 4220, 4300, "石门河中桥", 156.2, std::nullopt, "4-20 m 空心板"},
        {RouteFeatureType::Crossing, 5200, std::nullopt, "X105 县道", 177.8, std::nullopt, "下穿"},
        {RouteFeatureType::Underpass, 5820, std::nullopt, "机耕通道", std::nullopt, std::nullopt, "1-4×3.5 m"},
        {RouteFeatureType::Benchmark, 6350, std::nullopt, "BM7", 163.215, std::nullopt, ""},
        {RouteFeatureType::Control, 7550, std::nullopt, "村道路口", 166.5, 167.5, ""},
    };
}

// The alignment, its ground line and its features, loaded from the examples.
struct Sample {
    talvenor::VerticalAlignment alignment;
    talvenor::GroundLine ground;
    talvenor::RouteFeatures features = sheet_sample::features();

    talvenor::SheetSource source(double interval = 20) const { return {&alignment, &ground, &features, interval}; }
};

inline Sample load(const QString& examples)
{
    talvenor::LoadedAlignment points = talvenor::loadAlignmentFile(examples + QStringLiteral("/alignment_80kmh.csv"));
    talvenor::LoadedGround ground = talvenor::loadGroundFile(examples + QStringLiteral("/ground_80kmh.csv"));
    if (!points.errors.isEmpty() || !ground.errors.isEmpty())
        throw std::runtime_error("the sample files cannot be read");
    auto built = talvenor::VerticalAlignment::build(std::move(points.points));
    if (!std::holds_alternative<talvenor::VerticalAlignment>(built))
        throw std::runtime_error("the sample alignment is refused");
    return {std::get<talvenor::VerticalAlignment>(std::move(built)), std::move(ground.ground)};
}

// The settings the pictures use.
inline talvenor::SheetSettings settings()
{
    talvenor::SheetSettings settings;
    settings.projectName = "某某至某某公路改建工程";
    settings.drawingNumber = "S3-5";
    settings.geology = {{3200, 4150, "粉质黏土，硬塑"}, {4150, 4450, "卵石土，稍密"}, {4450, 8350, "强风化砂岩"}};
    return settings;
}

}  // namespace sheet_sample
