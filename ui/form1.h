#pragma once

#include <QWidget>

#include <memory>

#include "calc/calc_state.h"
#include "files/case_file.h"

class QLabel;
class QLineEdit;

namespace talvenor {

class CommandButton;
class FileCommands;
class FileDialog;
class InputField;
class MessageBox;
class ProfileLauncher;
class QtDialogs;
class UserGuide;

// The calculator's one window: six input fields, four result fields, the
// result caption and four command buttons, laid out at fixed positions.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // The file dialog and message box default to the platform's own; tests
    // pass stand-ins, which must outlive the window.
    explicit Form1(FileDialog* dialog = nullptr, MessageBox* messages = nullptr,
                   QWidget* parent = nullptr);
    ~Form1() override;

    // Reads Text1..Text6, solves, fills Text7..Text10 and the result caption.
    void calculate();

    void setResultCaption(const QString& caption);

    void openFile();
    void saveFile();
    void saveFileAs();

    // F2 and the context menu open the profile window through this.
    ProfileLauncher& profileLauncher() { return *profileLauncher_; }
    // The context menu's 用户手册 opens it, as the profile window's F1 does.
    UserGuide& userGuide() { return *userGuide_; }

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

    CaseTexts caseTexts() const;

    std::unique_ptr<QtDialogs> ownDialogs_;
    std::unique_ptr<FileCommands> commands_;
    CalcState calcState_;
    InputField* input_[6] = {};   // Text1..Text6
    QLineEdit* result_[4] = {};   // Text7..Text10
    QLabel* resultCaption_ = nullptr;
    CommandButton* cal_ = nullptr;
    CommandButton* simsave_ = nullptr;
    CommandButton* saveAs_ = nullptr;
    CommandButton* openFile_ = nullptr;
    ProfileLauncher* profileLauncher_ = nullptr;
    UserGuide* userGuide_ = nullptr;
};

}  // namespace talvenor
