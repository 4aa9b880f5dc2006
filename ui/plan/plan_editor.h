#pragma once

#include <QObject>

namespace talvenor {

class JobDocument;
class PlanView;

// The edits made on the plan view, each one undo step through the
// document: a JD dragged (its coordinates snapped to the job's snapping
// step while snapping is on; a JD without a curve that the drag makes turn
// takes the largest round radius that fits), inserted on the polygon or
// taken out. What cannot be done is said (message), never half done.
class PlanEditor : public QObject {
    Q_OBJECT
public:
    PlanEditor(JobDocument& document, PlanView& view, QObject* parent = nullptr);

    void dragTo(int index, double x, double y);
    bool insertPoint(int before, double x, double y);
    bool deletePoint(int index);

signals:
    void message(const QString& text);

private:
    JobDocument& document_;
    PlanView& view_;
    int dragged_ = -1;
};

}  // namespace talvenor
