#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "calc/design_check.h"
#include "calc/job_solution.h"
#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_mapping.h"

namespace talvenor {

class LabelSpace;

// The drawing of a longitudinal profile: grade lines, curves, points, BVC and
// EVC ticks, high and low points, the ground line, the route features with
// their limits; a station axis in K notation and an elevation axis with
// round-number grid lines; vertical exaggeration; wheel zoom around the
// pointer, drag to pan, a readout of the chainage, design elevation and grade
// under the pointer. Clicking near a point emits pointClicked;
// setSelectedPoint highlights one. Keyboard: +/- zoom, arrows pan, Home shows
// the whole profile.
//
// While editing is on (setEditable), the drawing is where the profile is
// designed; the view says what the user does and leaves the edits to others:
// pressing on a point and moving drags it (pointDragStarted, pointDragged
// with where the point would go, Shift and Ctrl as the modifiers then held,
// pointDragFinished on release, pointDragCancelled on Esc), with a label by
// the pointer giving the point's figures; a double-click on the design line
// asks for a point there; with a point selected, Delete asks to remove it and
// the arrows to move it by a step (Shift: ten), Ctrl with the arrows pans.
// The selected point, when it breaks a limit, and the features whose limits
// the design line breaks (setFindings) are drawn red.
class ProfileView : public QWidget {
    Q_OBJECT
public:
    explicit ProfileView(QWidget* parent = nullptr);
    ~ProfileView() override;

    // Shows what a solution shows: its profile (or nothing), ground line,
    // features and the findings, stations as the job labels them.
    void showSolution(const std::shared_ptr<const JobSolution>& solution);
    // Shows an alignment (or, with nullptr, nothing). The view keeps copies.
    void setAlignment(const VerticalAlignment* alignment);
    void setGround(const GroundLine& ground);
    void setRouteFeatures(const RouteFeatures& features);
    // The design check's findings: the selected point, when one names it as
    // breaking a limit, and the features they name are drawn red.
    void setFindings(const std::vector<DesignFinding>& findings);
    void setSelectedPoint(int index);  // -1 for none
    int selectedPoint() const;
    // Whether the points can be dragged, inserted, removed and moved with
    // the keyboard (the shown profile is the current one).
    void setEditable(bool editable);
    // Ends a point drag that something else has ended (the rest of the
    // gesture pans nothing and edits nothing).
    void endPointDrag();
    bool isDraggingPoint() const;
    // The label by the pointer while a point is dragged (and by the point
    // after a keyboard move); empty when none shows.
    QString pointLabelText() const;
    void setExaggeration(int factor);  // one of kExaggerationFactors
    int exaggeration() const;
    void showWhole();                  // fit the whole profile

    // The current mapping between the profile and the widget.
    const ProfileMapping& mapping() const;
    // What the pointer reads where it last moved over the drawing; none
    // when it is outside the drawing or the alignment's chainages.
    std::optional<ProfileReadout> readout() const;
    // The readout as it is shown: station, design elevation and grade.
    QString readoutText() const;
    // How many times the last repaint evaluated the alignment.
    int lastPaintEvaluations() const;
    // Where the last repaint put the labels of the points and the features,
    // and the symbols and marks they keep clear of.
    const LabelSpace& lastLabels() const;

signals:
    void pointClicked(int index);
    void pointDragStarted(int index);
    void pointDragged(int index, double chainage, double elevation, Qt::KeyboardModifiers modifiers);
    void pointDragFinished(int index);
    void pointDragCancelled(int index);
    void lineDoubleClicked(double chainage);
    void pointDeleteRequested(int index);
    void pointNudged(int index, int chainageSteps, int gradeSteps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showAlignment(std::shared_ptr<const VerticalAlignment> alignment, std::shared_ptr<const ProfileFigures> figures);
    QRectF plotArea() const;
    void zoomAround(const QPointF& anchor, double factor);
    void panBy(const QPointF& delta);
    void dragPointTo(const QPointF& position, Qt::KeyboardModifiers modifiers);
    bool editKey(QKeyEvent* event);
    void paintPointLabel(QPainter& painter);
    std::vector<bool> selectedBroken() const;

    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace talvenor
