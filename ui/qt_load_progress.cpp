#include "ui/qt_load_progress.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QWidget>

namespace talvenor {
namespace {

constexpr int kShownAfterMs = 500;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

QtLoadProgress::~QtLoadProgress()
{
    end();
}

void QtLoadProgress::begin(const QString& what, std::function<void()> cancel)
{
    end();
    auto* dialog = new QProgressDialog(what, QStringLiteral("取消"), 0, 0, window_);
    dialog->setWindowTitle(window_ ? window_->windowTitle() : QString());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(kShownAfterMs);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    connect(dialog, &QProgressDialog::canceled, this, [cancel = std::move(cancel)] { cancel(); });
    dialog->setValue(0);  // starts the clock of the minimum duration
    dialog_ = dialog;
    qApp->installEventFilter(this);
}

void QtLoadProgress::end()
{
    qApp->removeEventFilter(this);
    if (dialog_) {
        dialog_->disconnect(this);
        dialog_->deleteLater();
        dialog_->hide();
    }
    dialog_ = nullptr;
}

bool QtLoadProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Input for the dialog itself (its 取消) and for other windows passes;
    // input for the window is dropped, as a modal dialog drops it.
    if (!isUserInput(event->type()) || !dialog_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool forWindow = widget && window_ && (widget == window_ || window_->isAncestorOf(widget));
    const bool forDialog = widget && (widget == dialog_ || dialog_->isAncestorOf(widget));
    if (!forWindow || forDialog)
        return false;
    // Escape before the dialog shows cancels, as 取消 would.
    if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
        dialog_->cancel();
    return true;
}

}  // namespace talvenor
