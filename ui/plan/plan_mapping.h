#pragma once

#include <QPointF>
#include <QRectF>

namespace talvenor {

// Between the route in plan (X north, Y east, m, as surveyors write them)
// and the widget: north up, east to the right, one scale both ways.
struct PlanMapping {
    double centreX = 0;      // north at the middle of the widget
    double centreY = 0;      // east there
    double pixelsPerMetre = 1;
    QRectF area;             // the widget's drawing area

    QPointF toWidget(double x, double y) const
    {
        return {area.center().x() + (y - centreY) * pixelsPerMetre,
                area.center().y() - (x - centreX) * pixelsPerMetre};
    }
    // The north (x) and east (y) of a widget position.
    void toPlan(const QPointF& at, double& x, double& y) const
    {
        y = centreY + (at.x() - area.center().x()) / pixelsPerMetre;
        x = centreX - (at.y() - area.center().y()) / pixelsPerMetre;
    }
    // Shows [north, south] × [west, east] whole with a margin.
    void fit(double minX, double maxX, double minY, double maxY);
    // Scales by `factor` keeping the plan point under `anchor` there.
    void zoomAround(const QPointF& anchor, double factor);
    void panBy(const QPointF& delta);
};

}  // namespace talvenor
