#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/profile_mapping.h"

namespace talvenor {

// The drawing of a longitudinal profile: grade lines, curves, points, BVC and
// EVC ticks, high and low points, the ground line; a station axis in K
// notation and an elevation axis with round-number grid lines; vertical
// exaggeration; wheel zoom around the pointer, drag to pan, a readout of the
// chainage, design elevation and grade under the pointer. Clicking near a
// point emits pointClicked; setSelectedPoint highlights one. Keyboard: +/- zoom,
// arrows pan, Home shows the whole profile.
class ProfileView : public QWidget {
    Q_OBJECT
public:
    explicit ProfileView(QWidget* parent = nullptr);
    ~ProfileView() override;

    // Shows an alignment (or, with nullptr, nothing). The view keeps copies.
    void setAlignment(const VerticalAlignment* alignment);
    void setGround(const GroundLine& ground);
    void setSelectedPoint(int index);  // -1 for none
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

signals:
    void pointClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF plotArea() const;
    void zoomAround(const QPointF& anchor, double factor);
    void panBy(const QPointF& delta);

    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace talvenor
