#include "ui/input_field.h"

#include <QFocusEvent>

namespace talvenor {

InputField::InputField(QWidget* parent) : QLineEdit(parent) {}

void InputField::selectLeading()
{
    setSelection(0, kSelectedOnFocus);
}

void InputField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        selectOnRelease_ = true;
        break;
    // Coming back from another window or a context menu keeps the caret
    // where the user left it.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectLeading();
        break;
    }
}

void InputField::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        // A drag on the focusing click made its own selection: keep it.
        if (!hasSelectedText())
            selectLeading();
    }
}

}  // namespace talvenor
