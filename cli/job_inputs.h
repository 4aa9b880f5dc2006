#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "calc/job.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// What a command of talvenor-profile works on: the alignment of its FILE and,
// when FILE is a project file, the ground line, route features and settings
// in it (a LandXML file may bring a ground line too). Options that name other
// files replace these.
struct JobInputs {
    VerticalAlignment alignment;
    GroundLine ground;
    RouteFeatures features;
    JobSettings settings;
    bool hasSettings = false;  // the settings come from the file, not the defaults
    // Why FILE's own ground line was left out (a heading, then each reason):
    // the job goes on without it.
    QStringList groundNotes;
};

// Reads FILE and builds its alignment; nothing, with the problems in Chinese
// lines (a heading naming the file, then each problem indented, at most
// kMaxListedProblems of them), when it cannot be read or its alignment is
// invalid.
std::optional<JobInputs> loadJobInputs(const QString& path, QStringList* problems);

// The ground line of a ground file (CSV, or the ProfSurf of a LandXML file);
// nothing, with the problems, when it cannot be read.
std::optional<GroundLine> loadGroundInput(const QString& path, QStringList* problems);

// The route features of a route feature CSV or a project file; nothing, with
// the problems, when they cannot be read.
std::optional<RouteFeatures> loadRouteFeatureInput(const QString& path, QStringList* problems);

}  // namespace talvenor
