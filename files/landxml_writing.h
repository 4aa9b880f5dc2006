#pragma once

#include <QString>
#include <QXmlStreamWriter>

#include <functional>
#include <vector>

#include "calc/vertical_alignment.h"

namespace talvenor {

// The pieces every LandXML file this program writes is made of.

// The document, the LandXML root (namespaces, schema location, version 1.2,
// date and time) and its Units: metric, metres. The caller ends the root.
void beginLandXml(QXmlStreamWriter& xml);

// How a ProfAlign's chainages and elevations are written: as typed (the
// shortest decimal that reads back exactly, for the project file, which
// keeps a design as it was typed), or rounded to six decimals at most (an
// export for other programs).
enum class LandXmlCoordinates { AsTyped, SixDecimals };

// The points as the content of a ProfAlign: PVI for a point without a curve,
// ParaCurve with its length L = R |Δg|, the exact decimal of the typed values
// rounded to six decimals (280, not 279.9999999999997), for an interior point
// with a radius between grades that gradesEqual does not call equal; a
// point's remark as the element's desc.
void writeProfAlignPoints(QXmlStreamWriter& xml, const std::vector<AlignmentPoint>& points,
                          LandXmlCoordinates coordinates);

// The length of the alignment from its first to its last point, exactly, to
// six decimals at most.
QString landXmlLength(const std::vector<AlignmentPoint>& points);

// A number as LandXML gets it: the shortest decimal that reads back exactly.
QString landXmlDecimal(double value);

// What a writer adds inside the Profile: before its ProfAlign, inside the
// ProfAlign after the points, and after the ProfAlign; and inside the
// Alignment before the Profile. Any may be empty. The Alignment's length and
// staStart are those of the points unless given here (a route in plan).
struct LandXmlProfileExtras {
    std::function<void()> beforeProfAlign, inProfAlign, afterProfAlign;
    std::function<void()> beforeProfile;
    QString alignmentLength, alignmentStart;
};
// Alignments › Alignment › Profile › ProfAlign around `points`, all named
// `name` ("纵断面" when empty), the Alignment's length and staStart in the
// points' notation; then the LandXML root and the document are ended.
void writeAlignmentProfile(QXmlStreamWriter& xml, const QString& name, const std::vector<AlignmentPoint>& points,
                           LandXmlCoordinates coordinates, const LandXmlProfileExtras& extras = {});

}  // namespace talvenor
