#pragma once

#include <QWidget>

#include "calc/calc_state.h"

class QLabel;
class QLineEdit;

namespace talvenor {

class CommandButton;
class InputField;

// The calculator's one window: six input fields, four result fields, the
// result caption and four command buttons, laid out at fixed positions.
class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Talvenor";

    explicit Form1(QWidget* parent = nullptr);

    // Reads Text1..Text6, solves, fills Text7..Text10 and the result caption.
    void calculate();

    void setResultCaption(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createLabels();
    void createFields();
    void createButtons();
    void setTabOrder();

    QLabel* addLabel(const char* name, const QString& caption, const QRect& rect, const QFont& font,
                     bool autoSize);
    CommandButton* addButton(const char* name, const QString& caption, const QString& accessibleName,
                             const QRect& rect);

    CalcState calcState_;
    InputField* input_[6] = {};   // Text1..Text6
    QLineEdit* result_[4] = {};   // Text7..Text10
    QLabel* resultCaption_ = nullptr;
    CommandButton* cal_ = nullptr;
    CommandButton* simsave_ = nullptr;
    CommandButton* saveAs_ = nullptr;
    CommandButton* openFile_ = nullptr;
};

}  // namespace talvenor
