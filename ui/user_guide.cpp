#include "ui/user_guide.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>

#include "ui/help_window.h"

namespace talvenor {
namespace {

// The 用户手册 command of `host`, showing the guide `guide` gives when chosen.
QAction* userGuideAction(QWidget& host, std::function<UserGuide&()> guide)
{
    auto* action = new QAction(UserGuide::kActionText, &host);
    action->setObjectName(QStringLiteral("userGuideAction"));
    QObject::connect(action, &QAction::triggered, &host, [guide = std::move(guide)] { guide().show(); });
    return action;
}

}  // namespace

UserGuide::UserGuide(QObject* parent) : QObject(parent) {}

UserGuide::~UserGuide()
{
    delete window_.data();
}

HelpWindow* UserGuide::window() const { return window_; }

HelpWindow* UserGuide::show()
{
    if (!window_) {
        window_ = new HelpWindow;
        // An open guide does not keep the program running once its windows close.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return window_;
}

QAction* UserGuide::createAction(QWidget& host)
{
    return userGuideAction(host, [this]() -> UserGuide& { return *this; });
}

QMenu* addHelpMenu(QMainWindow& window, std::function<UserGuide&()> guide)
{
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    QAction* contents = userGuideAction(window, std::move(guide));
    contents->setShortcuts(QKeySequence::HelpContents);
    help->addAction(contents);
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("关于 Talvenor"));
    about->setObjectName(QStringLiteral("aboutAction"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox::about(&window, QStringLiteral("关于 Talvenor"),
                           QStringLiteral("<p><b>Talvenor %1</b></p>"
                                          "<p>公路纵断面设计：竖曲线计算、逐桩高程表、竖曲线表、"
                                          "设计检查与纵断面设计图。</p>"
                                          "<p>本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）"
                                          "任何更高版本发布，不提供任何担保。</p>")
                               .arg(QStringLiteral(TALVENOR_VERSION)));
    });
    return help;
}

}  // namespace talvenor
