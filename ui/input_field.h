#pragma once

#include <QLineEdit>

namespace talvenor {

// An input field that selects its first characters whenever it gets the
// focus, so typing replaces what was there.
class InputField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kSelectedOnFocus = 15;

    explicit InputField(QWidget* parent = nullptr);

    void selectLeading();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A click that gives the focus places the caret on press; the selection
    // is made when the button is released, or it would be wiped.
    bool selectOnRelease_ = false;
};

}  // namespace talvenor
