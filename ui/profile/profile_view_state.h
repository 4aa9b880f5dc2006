#pragma once

// The profile view's state, shared by its drawing (profile_view.cpp) and its
// handling of the mouse and keyboard (profile_view_input.cpp).

#include <QPointF>

#include <memory>
#include <optional>

#include "calc/chain_breaks.h"
#include "calc/exact_figures.h"
#include "calc/route_features.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"
#include "ui/profile/label_space.h"
#include "ui/profile/profile_mapping.h"
#include "ui/profile/profile_overlay.h"
#include "ui/profile/profile_view.h"

namespace talvenor {
namespace profile_view {

inline constexpr double kKeyZoom = 1.25;   // one + or - press
inline constexpr double kWheelZoom = 1.25; // one wheel notch
inline constexpr double kKeyPan = 0.1;     // an arrow press moves a tenth of the drawing
inline constexpr double kHitRadius = 6;    // pixels around a point (or the design line) that hit it

}  // namespace profile_view

struct ProfileView::State {
    std::shared_ptr<const VerticalAlignment> alignment;
    std::shared_ptr<const ProfileFigures> figures;  // of the alignment, for the readout
    Stationing stationing;                          // labels the stations
    GroundLine ground;
    RouteFeatures features;
    BrokenMarks marks;
    ProfileMapping mapping;
    int selected = -1;
    int exaggeration = kDefaultExaggeration;
    bool followsWhole = true;  // fits again on changes until the user zooms, pans or edits on the drawing
    bool editable = false;
    bool pressed = false;
    bool dragging = false;
    QPointF pressPosition;
    QPointF lastPosition;
    std::optional<QPointF> pointer;
    int lastEvaluations = 0;
    LabelSpace labels{QRectF()};  // where the last repaint put its labels, symbols and marks

    // A point pressed on, and dragged once the pointer moves far enough.
    int pressedPoint = -1;
    bool draggingPoint = false;
    AlignmentPoint dragStart;  // the point where the press found it
    Qt::KeyboardModifiers dragModifiers;
    bool labelAtSelected = false;  // after a keyboard move, until the pointer moves

    bool pointDragLive() const { return draggingPoint && pressedPoint >= 0; }
};

}  // namespace talvenor
