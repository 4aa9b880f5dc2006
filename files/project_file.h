#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "calc/job.h"
#include "files/read_bounds.h"

namespace talvenor {

// The project file: one LandXML 1.2 file that holds a whole design job and
// that a CAD suite reading LandXML takes for an ordinary profile.
//   Alignments/Alignment/Profile
//     ProfSurf "地面线"       the ground line (left out when there is none)
//     ProfAlign               the points: PVI, or ParaCurve with its length;
//       Feature code="talvenor.radii"          every point's radius exactly
//     Feature code="talvenor.routeFeatures"    one nested Feature per route feature
//   Alignments/Alignment/CoordGeom            the route in plan (a valid one): Line, Spiral, Curve
//   Alignments/Alignment/Feature code="talvenor.plan"   its points as typed
//   Alignments/Alignment/StaEquation          the chain breaks (断链)
//   Project/Feature code="talvenor.settings"   every field of JobSettings
// The extras are LandXML's own Feature and Property elements, so the file
// validates against the LandXML 1.2 schema.
QByteArray writeProjectFile(const Job& project, const QString& name);

// Reads a project file, or any LandXML file as readLandXml reads it (the
// first ProfAlign and the ground line of its Profile): then without
// features, and with default settings. A radius is taken from the radii list
// where it gives the curve length the file has (a file edited elsewhere keeps
// the length it was given). Settings missing from the file keep their
// defaults; unknown ones are passed over. At most kMaxRouteFeatures route
// features. Any error loads nothing; each names the element and its line in
// Chinese. A ground line that cannot be read is left out, with the reasons
// in `groundErrors`, and the rest loads without it; so is a route in plan
// that cannot be read (`planErrors`).
struct ProjectFileResult {
    Job project;
    bool hasSettings = false;  // whether the file held the settings
    QString profileName;
    QStringList errors;
    QStringList groundErrors;
    QStringList planErrors;
};
ProjectFileResult readProjectFile(QByteArrayView bytes, const ReadBounds& bounds = {});

}  // namespace talvenor
