#include "ui/command_button.h"

#include <QEvent>

namespace talvenor {

void CommandButton::setDisabledPicture(const QIcon& picture)
{
    disabledPicture_ = picture;
    showPictureForState();
}

void CommandButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showPictureForState();
}

void CommandButton::showPictureForState()
{
    setIcon(isEnabled() ? QIcon() : disabledPicture_);
    setIconSize(QSize(32, 32));
}

}  // namespace talvenor
