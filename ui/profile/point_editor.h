#pragma once

#include <QObject>

#include <vector>

#include "calc/profile_edits.h"

namespace talvenor {

class JobDocument;
class MessageBox;
class PlaceDialog;
class ProfileView;

// Makes the edits the drawing asks for on the points: a dragged point shown
// live and kept as one undo step on release (Esc puts it back), moving by
// snapping steps grown to the drawing's scale (calc/drag_snap.h) and sliding
// along the limit, or shrinking the curve it pushes, where curves would
// overlap (movePointApart, as the job's editing settings say), a point
// inserted on the design line, a point removed, a keyboard move by snapping
// steps, each one undo step (a move stops short of a profile with a problem,
// such as overlapping curves, and says why); and the command 竖曲线通过…, which asks for a
// place and sets a point's radius (rounded to the settings' step) so that its
// curve passes through it. What cannot be done, and what an edit did beside
// (a point slid, a radius shrunk or rounded), is said in `message` (for the
// status line); the command's refusals in a message box.
class PointEditor : public QObject {
    Q_OBJECT
public:
    // Everything given must outlive the editor; the job's snapping settings
    // are in force.
    PointEditor(JobDocument& document, ProfileView& view, PlaceDialog& places, MessageBox& messages,
                QObject* parent = nullptr);

    // 竖曲线通过… for point k; false when nothing changed.
    bool curveThrough(int k);

signals:
    void message(const QString& text);  // empty: nothing to say any more
    void pointSelected(int index);

private:
    void startDrag(int k);
    void drag(int k, double chainage, double elevation, Qt::KeyboardModifiers modifiers);
    void finishDrag(int k);
    void cancelDrag(int k);
    void insertAt(double chainage);
    void remove(int k);
    void nudge(int k, int chainageSteps, int gradeSteps);
    static PointsEdit checked(PointsEdit edit);
    void report(const PointsEdit& edit);
    SnapSettings snap() const;
    SnapSettings dragSnapping(std::size_t k) const;
    const VerticalAlignment* alignment() const;
    int pointCount() const;

    JobDocument& document_;
    ProfileView& view_;
    PlaceDialog& places_;
    MessageBox& messages_;
    std::vector<AlignmentPoint> dragStart_;  // the points when the drag began
    int dragged_ = -1;
};

}  // namespace talvenor
