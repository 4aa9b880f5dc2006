#include "ui/profile/profile_launcher.h"

#include <QAction>
#include <QCloseEvent>
#include <QWidget>

#include "ui/profile/case_profile.h"
#include "ui/profile/profile_window.h"

namespace talvenor {

ProfileLauncher::ProfileLauncher(QWidget& mainWindow, std::function<CaseTexts()> caseTexts)
    : QObject(&mainWindow), mainWindow_(mainWindow), caseTexts_(std::move(caseTexts))
{
    action_ = new QAction(kActionText, &mainWindow);
    action_->setObjectName(QStringLiteral("profileWindowAction"));
    action_->setShortcut(QKeySequence(Qt::Key_F2));
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setShortcutVisibleInContextMenu(false);  // the text names the key already
    connect(action_, &QAction::triggered, this, [this] { show(); });
    mainWindow.addAction(action_);
    // Labels and the background pass their context menu request up to the
    // window; the input fields keep their own.
    mainWindow.setContextMenuPolicy(Qt::ActionsContextMenu);
    mainWindow.installEventFilter(this);
}

ProfileLauncher::~ProfileLauncher()
{
    delete window_.data();
}

void ProfileLauncher::setDialogs(FileDialog* dialog, SaveChangesPrompt* prompt, MessageBox* messages)
{
    dialog_ = dialog;
    prompt_ = prompt;
    messages_ = messages;
}

ProfileWindow* ProfileLauncher::ensureWindow()
{
    if (window_)
        return window_;
    window_ = new ProfileWindow(dialog_, prompt_, messages_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    if (userGuide_)
        window_->setUserGuide(*userGuide_);
    window_->setNewProfileSource([this] {
        return caseTexts_ ? profileOfCase(caseTexts_()).value_or(std::vector<AlignmentPoint>{})
                          : std::vector<AlignmentPoint>{};
    });
    window_->newProfile();
    return window_;
}

ProfileWindow* ProfileLauncher::show()
{
    ProfileWindow* window = ensureWindow();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool ProfileLauncher::openFile(const QString& path)
{
    ProfileWindow* window = show();
    return window->openFile(path);
}

// The main window's close closes the profile window first; when that is
// cancelled (unsaved changes kept) the main window stays open too.
bool ProfileLauncher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &mainWindow_ && event->type() == QEvent::Close && window_) {
        if (!window_->close()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvenor
