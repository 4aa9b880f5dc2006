#pragma once

#include <QObject>

#include "calc/snap_settings.h"

class QAction;
class QComboBox;
class QToolBar;

namespace talvenor {

class JobDocument;

// The job's snapping for moves on the drawing, on the tool bar: 吸附 on or
// off, the chainage step (1, 5 or 10 m) and the grade step (0.01 %, 0.05 %
// or 0.1 %). A choice is an edit of the job's settings.
class SnapControls : public QObject {
    Q_OBJECT
public:
    // Adds the controls at the end of `tools`; the document must outlive them.
    SnapControls(QToolBar& tools, JobDocument& document, QObject* parent = nullptr);

    // Shows the snapping of the job's settings.
    void show(const SnapSettings& snap);

private:
    SnapSettings chosen() const;

    JobDocument& document_;
    bool showing_ = false;
    QAction* enabled_ = nullptr;
    QComboBox* chainageStep_ = nullptr;
    QComboBox* gradeStep_ = nullptr;
};

}  // namespace talvenor
