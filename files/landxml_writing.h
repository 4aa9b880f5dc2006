#pragma once

#include <QString>
#include <QXmlStreamWriter>

#include <vector>

#include "calc/vertical_alignment.h"

namespace talvenor {

// The pieces every LandXML file this program writes is made of.

// The document, the LandXML root (namespaces, schema location, version 1.2,
// date and time) and its Units: metric, metres. The caller ends the root.
void beginLandXml(QXmlStreamWriter& xml);

// The points as the content of a ProfAlign: PVI for a point without a curve,
// ParaCurve with its length L = R |Δg| (as the solver forms it) for an
// interior point with a radius between unequal grades.
void writeProfAlignPoints(QXmlStreamWriter& xml, const std::vector<AlignmentPoint>& points);

// A number as LandXML gets it: the shortest decimal that reads back exactly.
QString landXmlDecimal(double value);

}  // namespace talvenor
