#pragma once

#include <QIcon>
#include <QPushButton>

namespace talvenor {

// A push button that shows a picture only while it is disabled.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    void setDisabledPicture(const QIcon& picture);
    QIcon disabledPicture() const { return disabledPicture_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showPictureForState();

    QIcon disabledPicture_;
};

}  // namespace talvenor
