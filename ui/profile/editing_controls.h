#pragma once

#include <QObject>

#include "calc/editing_settings.h"

class QAction;
class QComboBox;
class QToolBar;

namespace talvenor {

class JobDocument;

// The job's editing settings on the tool bar: the step radii from T, E, L
// and 竖曲线通过… are rounded to (1, 10 or 100 m), whether typing 坡长 or
// 坡度(出) moves every later point (后续点随动) or the next one alone, and
// whether a drag into an overlap shrinks the pushed curve (缩小半径) or
// slides the point. A choice is an edit of the job's settings.
class EditingControls : public QObject {
    Q_OBJECT
public:
    // Adds the controls at the end of `tools`; the document must outlive them.
    EditingControls(QToolBar& tools, JobDocument& document, QObject* parent = nullptr);

    // Shows the editing settings of the job.
    void show(const EditingSettings& editing);

private:
    EditingSettings chosen() const;

    JobDocument& document_;
    bool showing_ = false;
    QComboBox* radiusStep_ = nullptr;
    QAction* laterFollow_ = nullptr;
    QAction* shrink_ = nullptr;
};

}  // namespace talvenor
