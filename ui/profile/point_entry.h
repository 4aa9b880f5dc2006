#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include "calc/editing_settings.h"
#include "calc/profile_edits.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The figures of the points table that are typed as a designer thinks of
// them, each moving the points as its edit in calc/profile_edits.h does:
// 坡度(出) in percent (the next point moves to that grade) and 坡长 in metres
// (the next point moves along the grade), the later points staying or
// following as the job's editing settings say, and T, E or L in metres (the
// point's radius follows, rounded to the settings' radius step). E is taken
// by its size: the table shows it signed as the curve's kind signs it.

// Whether the column of PointsModel is one of them.
bool isEntryColumn(int column);
// Whether point k of `count` points takes a value in that column: 坡度(出)
// and 坡长 every point but the end, T, E and L the interior points.
bool takesEntry(int column, std::size_t k, std::size_t count);
// The edit that `text` typed into the column at point k makes of the points;
// a refusal naming the figure when the text does not read. The edit's note
// says what it did beside (a radius rounded).
PointsEdit entryEdit(const std::vector<AlignmentPoint>& points, std::size_t k, int column, const QString& text,
                     const EditingSettings& editing);
// The name of the undo step.
QString entryUndoText(int column);

}  // namespace talvenor
