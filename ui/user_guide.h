#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace talvenor {

class HelpWindow;

// Opens the user guide for the windows of one owner (the main window and
// the profile window it opens share one): the help window is made on first
// use, kept when closed, and shown and raised when asked again.
class UserGuide : public QObject {
    Q_OBJECT
public:
    static inline const QString kActionText = QStringLiteral("用户手册");

    explicit UserGuide(QObject* parent = nullptr);
    ~UserGuide() override;

    HelpWindow* show();
    HelpWindow* window() const;

    // An action of `host`, 用户手册, that shows the guide.
    QAction* createAction(QWidget& host);

private:
    QPointer<HelpWindow> window_;
};

// The 帮助 menu of a window: 用户手册 (F1) from the guide `guide` gives, and
// 关于 with the program's version and licence.
QMenu* addHelpMenu(QMainWindow& window, std::function<UserGuide&()> guide);

}  // namespace talvenor
