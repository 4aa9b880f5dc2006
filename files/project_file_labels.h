#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

#include "calc/job.h"
#include "calc/setting_rules.h"

namespace talvenor {

// The names the project file's Feature and Property elements go by, one
// definition for its writer and its reader.
namespace project_file {

inline const QString kSettingsCode = QStringLiteral("talvenor.settings");
inline const QString kSettingsName = QStringLiteral("纵断面设计设置");
// The version of the file's format, a Property of the settings: 2 since
// chain breaks and the route in plan; files without it are of version 1.
// A file of a later version may hold parts this version would not keep.
inline const QString kFormatVersionLabel = QStringLiteral("formatVersion");
inline constexpr int kFormatVersion = 2;
inline const QString kRadiiCode = QStringLiteral("talvenor.radii");
inline const QString kRadiiName = QStringLiteral("竖曲线半径");
inline const QString kRadiiLabel = QStringLiteral("radii");
inline const QString kRouteFeaturesCode = QStringLiteral("talvenor.routeFeatures");
inline const QString kRouteFeaturesName = QStringLiteral("沿线控制点与构造物");
inline const QString kGroundName = QStringLiteral("地面线");

// A route feature's Feature: its name as the Feature's name, these Properties.
inline const QString kType = QStringLiteral("type");
inline const QString kStation = QStringLiteral("station");
inline const QString kEndStation = QStringLiteral("endStation");
inline const QString kMinElevation = QStringLiteral("minElevation");
inline const QString kMaxElevation = QStringLiteral("maxElevation");
inline const QString kNote = QStringLiteral("note");

// The papers by the names the file writes.
inline constexpr const auto& kPaperNames = kSheetPapers;

}  // namespace project_file
}  // namespace talvenor
