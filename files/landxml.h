#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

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
// in `groundErrors`, and the profile loads without it.
struct LandXmlResult {
    std::vector<AlignmentPoint> points;
    GroundLine ground;
    QString profileName;
    QStringList errors;
    QStringList groundErrors;
};
LandXmlResult readLandXml(QByteArrayView bytes, const QString& profAlignName = {}, const ReadBounds& bounds = {});

// One Alignment, Profile and ProfAlign: PVI for points without a curve,
// ParaCurve with length L for the others; Units Metric, meter.
QByteArray writeLandXml(const VerticalAlignment& alignment, const QString& name);

// Metres per linear unit as LandXML's Units element names it (meter, foot,
// USSurveyFoot, …); none for a unit it does not know. For the other
// LandXML readers.
std::optional<double> landXmlMetresPerUnit(QStringView unit);

}  // namespace talvenor
