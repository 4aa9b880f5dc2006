#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

#include "calc/plan/horizontal_alignment.h"
#include "calc/plan/plan_from_elements.h"
#include "files/read_bounds.h"

namespace talvenor {

class XmlTokens;

// The route in plan of a LandXML Alignment, as other programs write it and
// as the project file keeps it.
//
// Read: the Alignment's CoordGeom, a sequence of Line, Curve (rot, radius
// or the distance from Start to Center) and Spiral (clothoid only, from or
// to an infinite radius: "INF", or 0) elements with their Start, End and
// Center as "northing easting [elevation]", in the file's linear unit, and
// the Alignment's staStart as QD's station; the intersection points are
// recovered from the elements (planFromElements). The project file also
// keeps the points as typed, in a Feature of the Alignment
// (code talvenor.plan); they are taken where they give the route of the
// elements (or where the file has no CoordGeom: a layout that is not yet a
// valid route). Elements beyond 4 × kMaxPlanPoints + 1 are refused.
//
// What an Alignment holds of its plan, as read, in the file's units.
struct RawPlan {
    bool seen = false;  // a CoordGeom or the typed points
    qint64 line = 0;    // the CoordGeom's (or the Feature's) line
    double staStart = 0;
    std::vector<GivenElement> elements;
    std::optional<PlanLayout> typed;
    QStringList errors;
};
// Reads the CoordGeom at which the tokens stand, to its end.
void readCoordGeom(XmlTokens& xml, RawPlan& plan, const ReadBounds& bounds);
// Whether the tokens stand at the Feature of the typed points, and reads it.
bool isTypedPlanFeature(const XmlTokens& xml);
void readTypedPlan(XmlTokens& xml, RawPlan& plan, const ReadBounds& bounds);
// The layout of what was read, in metres, or why there is none.
struct PlanOfFile {
    PlanLayout plan;
    QStringList errors;
};
PlanOfFile planOfFile(const RawPlan& raw, double metresPerUnit);

// The plan of the first Alignment of a LandXML file that has one, with the
// Alignment's name; any error loads nothing.
struct LandXmlPlanResult {
    PlanLayout plan;
    QString alignmentName;
    QStringList errors;
};
LandXmlPlanResult readLandXmlPlan(QByteArrayView bytes, const ReadBounds& bounds = {});

// Written inside an Alignment: the CoordGeom of a valid route (Line,
// Spiral with its PI, Curve with its Center; coordinates "X Y" to six
// decimals, staStart of each element), and the typed points' Feature.
void writeCoordGeom(QXmlStreamWriter& xml, const HorizontalAlignment& alignment);
void writeTypedPlan(QXmlStreamWriter& xml, const PlanLayout& plan);

}  // namespace talvenor
