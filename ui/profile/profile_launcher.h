#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "files/case_file.h"
#include "ui/profile/profile_window.h"

class QAction;
class QWidget;

namespace talvenor {

class FileDialog;
class MessageBox;
class SaveChangesPrompt;
class UserGuide;

// Opens the profile window from the main window: F2 and the one entry of the
// main window's context menu. One profile window at a time; asking again
// raises it. A new profile starts from the main window's case when it holds
// one. Closing the main window closes the profile window first, which asks
// about unsaved changes; cancelling there keeps both open.
class ProfileLauncher : public QObject {
    Q_OBJECT
public:
    static inline const QString kActionText = QStringLiteral("纵断面与逐桩高程表…  F2");

    // `caseTexts` gives the main window's seven field texts.
    ProfileLauncher(QWidget& mainWindow, std::function<CaseTexts()> caseTexts);
    ~ProfileLauncher() override;

    QAction* action() const { return action_; }
    ProfileWindow* window() const { return window_; }
    // Shows the profile window (a new one if there is none) and raises it.
    ProfileWindow* show();
    // Opens an alignment file in the profile window.
    bool openFile(const QString& path);
    // Dialog stand-ins for windows made from now on (tests); they must
    // outlive those windows.
    void setDialogs(FileDialog* dialog, SaveChangesPrompt* prompt, MessageBox* messages);
    // The main window's user guide, which the profile window's F1 opens too;
    // it must outlive the profile windows made from now on.
    void setUserGuide(UserGuide* guide) { userGuide_ = guide; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProfileWindow* ensureWindow();

    QWidget& mainWindow_;
    std::function<CaseTexts()> caseTexts_;
    QAction* action_ = nullptr;
    QPointer<ProfileWindow> window_;
    FileDialog* dialog_ = nullptr;
    SaveChangesPrompt* prompt_ = nullptr;
    MessageBox* messages_ = nullptr;
    UserGuide* userGuide_ = nullptr;
};

}  // namespace talvenor
