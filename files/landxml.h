#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "calc/chain_breaks.h"
#include "calc/plan/plan_layout.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "files/read_bounds.h"

namespace talvenor {

inline constexpr qint64 kMaxLandXmlBytes = 256 * 1024 * 1024;

// LandXML 1.2: the first ProfAlign (or the one named) with its PVI, ParaCurve
// (R = length / |grade change|) and CircCurve (radius, sign ignored)
// elements, their desc as the points' remarks; the first ProfSurf of its
// Profile as the ground line; linear units converted to metres. Read through
// XmlTokens (no DOCTYPE, no entities, nesting bounded), with at most
// kMaxAlignmentPoints points and kMaxGroundPoints ground points. Any error
// of the profile loads nothing; each names the element (and line) in
// Chinese. A ground line that cannot be read is left out, with the reasons
// in `groundErrors`, and the profile loads without it. The route in plan of
// the ProfAlign's Alignment, where it has one, as readLandXmlPlan reads it
// (files/landxml_plan.h); one that cannot be read is left out likewise,
// with the reasons in `planErrors`. The chain breaks of that Alignment as
// its StaEquation elements give them (files/landxml_stations.h); any that
// cannot be read is an error of the file.
struct LandXmlResult {
    std::vector<AlignmentPoint> points;
    GroundLine ground;
    PlanLayout plan;
    ChainBreaks chainBreaks;
    QString profileName;
    QStringList errors;
    QStringList groundErrors;
    QStringList planErrors;
};
LandXmlResult readLandXml(QByteArrayView bytes, const QString& profAlignName = {}, const ReadBounds& bounds = {});

// Metres per linear unit of the units LandXML names (meter, foot, …);
// nothing for one it does not.
std::optional<double> landXmlMetresPerUnit(QStringView unit);

// One Alignment, Profile and ProfAlign: PVI for points without a curve,
// ParaCurve with length L for the others; Units Metric, meter.
QByteArray writeLandXml(const VerticalAlignment& alignment, const QString& name);

}  // namespace talvenor
