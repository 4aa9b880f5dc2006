#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

inline constexpr qint64 kMaxLandXmlBytes = 256 * 1024 * 1024;

// LandXML 1.2: the first ProfAlign (or the one named) with its PVI, ParaCurve
// (R = length / |grade change|) and CircCurve (radius, sign ignored) elements;
// the first ProfSurf as the ground line; linear units converted to metres.
// Any error loads nothing; each names the element (and line) in Chinese.
struct LandXmlResult {
    std::vector<AlignmentPoint> points;
    GroundLine ground;
    QString profileName;
    QStringList errors;
};
LandXmlResult readLandXml(QByteArrayView bytes, const QString& profAlignName = {});

// One Alignment, Profile and ProfAlign: PVI for points without a curve,
// ParaCurve with length L for the others; Units Metric, meter.
QByteArray writeLandXml(const VerticalAlignment& alignment, const QString& name);

}  // namespace talvenor
