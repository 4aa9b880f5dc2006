#pragma once

namespace talvenor {

// The radius of a curve whose length a LandXML file gives (in the file's
// unit, `metresPerUnit` metres each) over a change of grade, in metres: the
// radius of fewest significant digits whose length rounds to the one given.
double radiusOfLength(double lengthInUnits, double gradeChange, double metresPerUnit);

}  // namespace talvenor
