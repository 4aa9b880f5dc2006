#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "calc/job_solution.h"
#include "ui/plan/plan_mapping.h"
#include "ui/plan/plan_painter.h"

namespace talvenor {

// The route in plan from above (paintPlan): wheel zoom around the pointer,
// dragging the background pans, +/- zoom, arrows pan, Home shows the whole
// route. A click on or near the route marks its station there
// (stationClicked); a click on an intersection point selects it
// (pointClicked). While editing is on, pressing on a point and moving drags
// it (pointDragStarted, pointDragged with where it would go, pointDragFinished
// on release, pointDragCancelled on Esc); a double-click on the polygon
// between two points asks for a JD there (insertRequested); Delete asks to
// take the selected point out. The view only shows the solution it is given.
class PlanView : public QWidget {
    Q_OBJECT
public:
    explicit PlanView(QWidget* parent = nullptr);
    ~PlanView() override;

    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // The station marked (continuous, m), shown with its label; none: no mark.
    void setMarkedStation(std::optional<double> station);
    std::optional<double> markedStation() const { return marks_.station; }
    void setSelectedPoint(int index);  // -1 for none
    int selectedPoint() const { return marks_.selectedPoint; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isDraggingPoint() const { return dragged_ >= 0; }
    void showWhole();
    const PlanMapping& mapping() const { return mapping_; }

    // The intersection point within reach of a widget position, or -1.
    int pointAt(const QPointF& position) const;
    // The route's station nearest a widget position within reach, or none.
    std::optional<double> stationAt(const QPointF& position) const;

signals:
    void stationClicked(double station);
    void pointClicked(int index);
    void pointDragStarted(int index);
    void pointDragged(int index, double x, double y);
    void pointDragFinished(int index);
    void pointDragCancelled(int index);
    void insertRequested(int before, double x, double y);
    void deleteRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<const JobSolution> solution_;
    PlanMapping mapping_;
    PlanMarks marks_;
    bool fitted_ = false;   // the route has been shown whole once
    bool editable_ = true;
    int dragged_ = -1;      // the point being dragged
    std::optional<QPointF> pressed_;  // where a press on the background began
    QPointF last_;
    bool moved_ = false;
};

}  // namespace talvenor
