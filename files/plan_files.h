#pragma once

#include <QString>
#include <QStringList>

#include "calc/plan/plan_layout.h"

namespace talvenor {

// A route in plan from a file, read through readRegularFile (bounded, never
// blocking): a plan CSV (.csv, .txt; the start station 0) or the plan of a
// LandXML or project file (.xml; its Alignment's staStart). `errors` empty
// means success (the layout is not yet validated as a route).
struct LoadedPlan {
    PlanLayout plan;
    QStringList errors;  // Chinese, each naming the line or element
};
LoadedPlan loadPlanFile(const QString& path);

// Writes the plan CSV atomically. `error` gets a Chinese reason.
bool savePlanCsv(const QString& path, const PlanLayout& plan, QString* error);

}  // namespace talvenor
