#pragma once

#include <QFont>
#include <QPolygonF>
#include <QString>

#include <vector>

#include "ui/profile/profile_mapping.h"

class QPainter;

namespace talvenor {

class GroundLine;
class LabelSpace;
class Stationing;
class VerticalAlignment;

// How the profile is drawn on screen. Sizes are in device-independent
// pixels; pens are cosmetic, keeping their width whatever the painter's
// transformation.
struct ProfileStyle {
    // Painter units between two samples of a curve: a device pixel.
    double sampleStep = 1;
    QFont font;
    // Labels the points' stations (chain breaks); none: by their distance.
    const Stationing* stationing = nullptr;
};

// A station as an axis label: K notation, without decimals on a whole-metre step.
QString stationLabel(double chainage, double step);
// The same of a labelled station, with its mark where a 长链 repeats it.
QString stationLabel(const Stationing& stationing, double chainage, double step);
// An elevation as an axis label with as many decimals as the step needs.
QString elevationLabel(double elevation, double step);

// The grid with round-number steps inside the mapping's area, elevation
// labels left of it and K-notation station labels under it.
void paintProfileGrid(QPainter& painter, const ProfileMapping& mapping, const ProfileStyle& style);

// The ground line, the grade lines through the points, the design line with
// its vertical curves, the points, BVC and EVC ticks and high and low points,
// clipped to the mapping's area. Only what lies in the area is computed; the
// curves are sampled through the alignment's own evaluation, once every
// sampleStep. Points flagged (by index; a shorter list flags none after it)
// are filled red: they break a limit. Every mark is entered in `space`; a
// point's station label goes over the point, else under it, where it covers
// no mark or label there already, else it is left out (the selected point's
// first, then the flagged ones'). Returns the number of evaluations made.
int paintProfileLines(QPainter& painter, const ProfileMapping& mapping, const VerticalAlignment& alignment,
                      const GroundLine& ground, const ProfileStyle& style, LabelSpace& space, int selectedPoint = -1,
                      const std::vector<bool>& flaggedPoints = {});

// Drops the vertices of a polyline whose x never decreases that lie within
// `tolerance` (vertically) of the line through the vertices kept, in one
// pass: from each kept vertex the slopes that pass within the tolerance of
// every vertex since narrow to a cone, and a vertex outside it starts anew.
// Thousands of nearly collinear segments (a long profile seen whole) stroke
// far faster as the few that show.
QPolygonF simplifyPolyline(const QPolygonF& line, double tolerance);

// "竖向比例放大 10 倍" (with decimals only where the factor has them).
QString exaggerationText(double factor);

}  // namespace talvenor
