#include <QtTest>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUndoStack>

#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "ui/form1.h"
#include "ui/help_window.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/background_tasks.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_launcher.h"
#include "ui/profile/profile_window.h"
#include "ui/user_guide.h"

using talvenor::Form1;
using talvenor::HelpWindow;
using talvenor::ProfileWindow;
using talvenor::UserGuide;

namespace {

// The guide as the source tree has it, read without the program's help.
QString guideFile()
{
    QFile file(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/用户手册.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The Markdown headings of a level ("## " lines), outside code blocks.
QStringList headingsOf(const QString& markdown, int level)
{
    const QString mark = QString(level, QLatin1Char('#')) + QLatin1Char(' ');
    QStringList headings;
    bool inCode = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("```")))
            inCode = !inCode;
        else if (!inCode && line.startsWith(mark))
            headings << line.mid(mark.size()).trimmed();
    }
    return headings;
}

int visibleHelpWindows()
{
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        count += qobject_cast<HelpWindow*>(top) && top->isVisible();
    return count;
}

}  // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void bundledGuideIsTheFileInDocs();
    void everyPictureIsBundled();
    void windowShowsTheGuideWithItsHeadings();
    void aHeadingScrollsTheTextToIt();
    void keysClose_data();
    void keysClose();
    void f1InTheProfileWindowOpensTheGuide();
    void mainWindowEntryAndProfileWindowShareOneGuide();

private:
    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
};

void TestHelpWindow::initTestCase()
{
    QVERIFY(!guideFile().isEmpty());
}

void TestHelpWindow::bundledGuideIsTheFileInDocs()
{
    const QString bundled = talvenor::userGuideText();
    QCOMPARE(bundled, guideFile());
    QVERIFY(headingsOf(bundled, 2).contains(QStringLiteral("设计检查不检查的内容")));
}

void TestHelpWindow::everyPictureIsBundled()
{
    static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    QStringList names;
    for (const QRegularExpressionMatch& m : picture.globalMatch(guideFile()))
        names << m.captured(1);
    QVERIFY(!names.isEmpty());
    for (const QString& name : names) {
        QVERIFY2(QFile::exists(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/") + name), qPrintable(name));
        const QImage image(talvenor::kUserGuideResourceFolder + QLatin1Char('/') + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
    }
}

void TestHelpWindow::windowShowsTheGuideWithItsHeadings()
{
    HelpWindow window;
    const QString file = guideFile();
    const QStringList titles = headingsOf(file, 1);
    QCOMPARE(titles.size(), 1);
    QCOMPARE(window.browser().document()->begin().text(), titles.first());
    QCOMPARE(window.windowTitle(), titles.first());
    // The list has the chapters at its top level in the file's order, each
    // with its sections under it.
    const QStringList chapters = headingsOf(file, 2);
    QStringList listed;
    int sections = 0;
    for (int k = 0; k < window.headings().topLevelItemCount(); ++k) {
        listed << window.headings().topLevelItem(k)->text(0);
        sections += window.headings().topLevelItem(k)->childCount();
    }
    QCOMPARE(listed, chapters);
    QCOMPARE(sections, headingsOf(file, 3).size());
    // The pictures are laid out from the bundle, none wider than the text.
    int pictures = 0;
    for (QTextBlock block = window.browser().document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                QVERIFY2(!window.browser()
                              .document()
                              ->resource(QTextDocument::ImageResource, QUrl(f.name()))
                              .isNull(),
                         qPrintable(f.name()));
                QVERIFY(f.width() <= 760);
            }
    QVERIFY(pictures > 0);
}

void TestHelpWindow::aHeadingScrollsTheTextToIt()
{
    HelpWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.browser().verticalScrollBar()->value(), 0);
    QVERIFY(window.showHeading(QStringLiteral("设计检查不检查的内容")));
    QCOMPARE(window.browser().textCursor().block().text(), QStringLiteral("设计检查不检查的内容"));
    QVERIFY(window.browser().verticalScrollBar()->value() > 0);
    QVERIFY(!window.showHeading(QStringLiteral("没有这一节")));
}

void TestHelpWindow::keysClose_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::CTRL | Qt::Key_W);
}

void TestHelpWindow::keysClose()
{
    QFETCH(QKeyCombination, key);
    UserGuide guide;
    HelpWindow* window = guide.show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    QVERIFY(!window->isVisible());
    // Asked again, the same window comes back.
    QCOMPARE(guide.show(), window);
    QVERIFY(window->isVisible());
}

void TestHelpWindow::f1InTheProfileWindowOpensTheGuide()
{
    ProfileWindow window(&dialog_, &prompt_, &messages_);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.userGuide().window());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    HelpWindow* help = window.userGuide().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), headingsOf(guideFile(), 1).value(0));
    QCOMPARE(visibleHelpWindows(), 1);
    window.document().undoStack().setClean();
}

void TestHelpWindow::mainWindowEntryAndProfileWindowShareOneGuide()
{
    FakeFileDialog files;
    FakeMessageBox boxes;
    auto form = std::make_unique<Form1>(&files, &boxes);
    form->profileLauncher().setDialogs(&dialog_, &prompt_, &messages_);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QAction* entry = nullptr;
    for (QAction* action : form->actions())
        if (action->text() == QStringLiteral("用户手册"))
            entry = action;
    QVERIFY(entry);
    QVERIFY(!form->userGuide().window());
    entry->trigger();
    QPointer<HelpWindow> help = form->userGuide().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser().document()->begin().text(), headingsOf(guideFile(), 1).value(0));
    help->close();

    // F1 in the profile window the main window opened shows that same window.
    ProfileWindow* profile = form->profileLauncher().show();
    QVERIFY(QTest::qWaitForWindowActive(profile));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(profile->userGuide().window(), help.data());
    QVERIFY(help->isVisible());
    QCOMPARE(visibleHelpWindows(), 1);
    profile->document().undoStack().setClean();
    form.reset();
    QVERIFY(!help);  // goes with the main window
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
