#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

#include "calc/chain_breaks.h"

namespace talvenor {

// The chain breaks of a LandXML Alignment as its StaEquation elements:
// staInternal is where the break lies along the line (the station with no
// break applied, as the profile's stations are), staBack the station the
// line reaches it with, staAhead the one it goes on with, desc the note.

// Writes one StaEquation for each break, in order as given: also breaks
// that make no stationing, which the job then reports as it does typed ones.
void writeStaEquations(QXmlStreamWriter& xml, const ChainBreaks& breaks);

// A StaEquation as a file gives it, in the file's unit; staBack may be left
// out (it is then where the stations before the break run to).
struct GivenStaEquation {
    qint64 line = 0;
    std::optional<double> back;
    double ahead = 0;
    double internal = 0;
    QString desc;
};
// The StaEquation at which the reader stands, or why it cannot be read
// (appended to `errors`, naming the line).
std::optional<GivenStaEquation> readStaEquation(const QXmlStreamReader& reader, qint64 line, QStringList& errors);

// The breaks of an Alignment's equations in metres, in the file's order,
// or why they cannot be (a staBack that disagrees with its staInternal).
// Breaks that make no stationing (out of order, not jumping) are read as
// they are and reported by the job like typed ones.
struct ChainBreaksOfFile {
    ChainBreaks breaks;
    QStringList errors;
};
ChainBreaksOfFile chainBreaksOfFile(const std::vector<GivenStaEquation>& given, double metresPerUnit);

}  // namespace talvenor
