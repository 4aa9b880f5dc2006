#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "calc/project.h"

namespace talvenor {

// The project file: one LandXML 1.2 file that holds a whole design job and
// that a CAD suite reading LandXML takes for an ordinary profile.
//   Alignments/Alignment/Profile
//     ProfSurf "地面线"       the ground line (left out when there is none)
//     ProfAlign               the points: PVI, or ParaCurve with its length;
//       Feature code="talvenor.radii"          every point's radius exactly
//     Feature code="talvenor.routeFeatures"    one nested Feature per route feature
//   Project/Feature code="talvenor.settings"   every field of ProjectSettings
// The extras are LandXML's own Feature and Property elements, so the file
// validates against the LandXML 1.2 schema.
QByteArray writeProjectFile(const Project& project, const QString& name);

// Reads a project file, or any LandXML file as readLandXml reads it (the
// first ProfAlign and the ground line of its Profile): then without
// features, and with default settings. A radius is taken from the radii list
// where it gives the curve length the file has (a file edited elsewhere keeps
// the length it was given). Settings missing from the file keep their
// defaults; unknown ones are passed over. Any error loads nothing; each names
// the element and its line in Chinese.
struct ProjectFileResult {
    Project project;
    bool hasSettings = false;  // whether the file held the settings
    QString profileName;
    QStringList errors;
};
ProjectFileResult readProjectFile(QByteArrayView bytes);

}  // namespace talvenor
