#pragma once

#include <QObject>

#include "calc/profile_edits.h"

class QAction;
class QComboBox;
class QSettings;
class QToolBar;

namespace talvenor {

// Snapping for moves on the drawing, set on the tool bar: 吸附 on or off, the
// chainage step (1, 5 or 10 m) and the grade step (0.01 %, 0.05 % or
// 0.1 %). Kept in the settings as soon as they change, so they are the same
// next time.
class SnapControls : public QObject {
    Q_OBJECT
public:
    // Adds the controls at the end of `tools`.
    explicit SnapControls(QToolBar& tools, QObject* parent = nullptr);

    SnapSettings settings() const;
    void setSettings(const SnapSettings& snap);
    // Takes the settings kept last time.
    void restore();

signals:
    void changed();

private:
    void save() const;

    QAction* enabled_ = nullptr;
    QComboBox* chainageStep_ = nullptr;
    QComboBox* gradeStep_ = nullptr;
};

}  // namespace talvenor
