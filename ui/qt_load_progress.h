#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "ui/dialogs.h"

class QProgressDialog;
class QWidget;

namespace talvenor {

// The load indicator of a window: a busy progress dialog with 取消 that
// appears once a load has taken half a second (a quick one shows nothing),
// modal to the window. Until then the user's input to the window is
// dropped (as a modal dialog drops it; Escape cancels), so that nothing is
// edited under a file that is being opened.
class QtLoadProgress : public QObject, public LoadProgress {
    Q_OBJECT
public:
    explicit QtLoadProgress(QWidget* window) : window_(window) {}
    ~QtLoadProgress() override;

    void begin(const QString& what, std::function<void()> cancel) override;
    void end() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace talvenor
