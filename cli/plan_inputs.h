#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "calc/plan/horizontal_alignment.h"

namespace talvenor {

// The route in plan of a plan CSV or a LandXML/project file, its start
// station replaced by `start` where one is given; nothing, with the problems
// in Chinese lines (a heading naming the file, then each problem indented,
// at most kMaxListedProblems of them), when the file cannot be read or its
// points are not a valid route.
std::optional<HorizontalAlignment> loadPlanInput(const QString& path, std::optional<double> start,
                                                 QStringList* problems);

}  // namespace talvenor
