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
    // The labelled stations of the job: its chain breaks (from the project
    // file, or --equations), every station the command prints goes through.
    Stationing stationing;
    PlanLayout plan;  // the route in plan a project file keeps, written back by convert
    // Why FILE's own ground line was left out (a heading, then each reason):
    // the job goes on without it.
    QStringList groundNotes;
};

// Reads FILE and builds its alignment, with the chain breaks of the chain
// break CSV `equationsPath` in place of FILE's own where one is given;
// nothing, with the problems in Chinese lines (a heading naming the file,
// then each problem indented, at most kMaxListedProblems of them), when
// either cannot be read, the breaks make no stationing or the alignment is
// invalid.
std::optional<JobInputs> loadJobInputs(const QString& path, const QString& equationsPath, QStringList* problems);

// The job as the project file keeps it.
Job jobOf(const JobInputs& inputs);

// The stations of a CSV file are labelled ones: their places along the line
// as the chain breaks give them, a station a 长链 repeats taken in the order
// of the file (points, ground) or refused where it is not marked (controls,
// which the file lists in any order). The problems, naming the stations;
// none when all are placed.
QStringList placeAlongTheLine(std::vector<AlignmentPoint>& points, const Stationing& stationing);
QStringList placeAlongTheLine(GroundLine& ground, const Stationing& stationing);
QStringList placeAlongTheLine(RouteFeatures& features, const Stationing& stationing);

// The ground line of a ground file (CSV, or the ProfSurf of a LandXML file);
// nothing, with the problems, when it cannot be read.
std::optional<GroundLine> loadGroundInput(const QString& path, QStringList* problems);

// The route features of a route feature CSV or a project file; nothing, with
// the problems, when they cannot be read.
std::optional<RouteFeatures> loadRouteFeatureInput(const QString& path, QStringList* problems);

}  // namespace talvenor
