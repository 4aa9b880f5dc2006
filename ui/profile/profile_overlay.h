#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

#include "calc/design_check.h"

class QPainter;

namespace talvenor {

// What breaks a limit (a BreaksLimit finding), by index: the points a
// finding is about (a grade's both ends for a grade or grade length; the
// point governing a control's worst station) and the route features.
struct BrokenMarks {
    std::vector<bool> points;
    std::vector<bool> features;
    friend bool operator==(const BrokenMarks&, const BrokenMarks&) = default;
};
BrokenMarks brokenMarks(const std::vector<DesignFinding>& findings);

// A label of several lines ("\n" between them) in a box beside `anchor`,
// below and to the right of it where `area` has room, else on the other side.
// Its frame is red when `broken`.
void paintLabelBox(QPainter& painter, const QString& text, const QPointF& anchor, const QRectF& area, bool broken);

}  // namespace talvenor
