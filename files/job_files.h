#pragma once

#include <QString>
#include <QStringList>

#include "calc/job.h"

namespace talvenor {

// The project in a file, read through readRegularFile (bounded, never
// blocking): a LandXML or project file (.xml) through readProjectFile, or an
// alignment CSV (.csv, .txt), which gives the points only. `errors` empty
// means success.
struct LoadedJob {
    Job project;
    bool hasSettings = false;  // the file held the settings (only a project file does)
    QStringList errors;        // Chinese, each naming the line or element
    QStringList groundErrors;  // why the file's ground line was left out (the rest loads)
    QStringList notKept;       // parts of a newer format this version cannot keep: not to be saved over
};
LoadedJob loadJob(const QString& path);

// Writes the project file atomically. `error` gets a Chinese reason.
bool saveJob(const QString& path, const Job& project, QString* error);

// Why a project file written now would lack a part of the file the job was
// read from: that file's ground line could not be read (groundErrors) and
// the job has taken none since. Empty when nothing would be lost. Writing
// over the source, or converting it, is refused for this reason rather than
// dropping the part; the reason names the source.
QString partLostFrom(const QString& source, bool groundUnread, const GroundLine& ground);

// Route features from a route feature CSV (.csv, .txt) or from a project
// file (.xml).
struct LoadedRouteFeatures {
    RouteFeatures features;
    QStringList errors;
};
LoadedRouteFeatures loadRouteFeatures(const QString& path);

// Writes a route feature CSV atomically. `error` gets a Chinese reason.
bool saveRouteFeatures(const QString& path, const RouteFeatures& features, QString* error);

}  // namespace talvenor
