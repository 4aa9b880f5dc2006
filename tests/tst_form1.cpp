#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>

#include "support/fake_dialogs.h"
#include "support/fixtures.h"
#include "ui/command_button.h"
#include "ui/fonts.h"
#include "ui/form1.h"

using talvenor::Form1;

namespace {

const QString kResultArea = QString::fromUtf8("结果显示区");
const QStringList kResults{"Text7", "Text8", "Text9", "Text10"};

// Families that draw Chinese here: the real faces or their free stand-ins.
const QStringList kChineseFaces{"宋体", "隶书", "华文彩云", "华文行楷", "AR PL UMing CN",
                                "AR PL UKai CN", "WenQuanYi Micro Hei"};

}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void captionsFitTheirControls();
    void chineseIsDrawnWithChineseFaces();
    void startState();
    void fonts();
    void tabOrder();
    void tabSelectsLeadingCharacters_data();
    void tabSelectsLeadingCharacters();
    void clickSelectsLeadingCharacters();
    void enterCalculatesFromEveryInput_data();
    void enterCalculatesFromEveryInput();
    void enterPressesTheFocusedButton();
    void escapeKeepsTheWindowOpen();
    void resultFieldsAreReadOnlyButCopyable();
    void resultCaptionFollowsTheKind_data();
    void resultCaptionFollowsTheKind();
    void disabledButtonsShowTheirPicture();
    void accessibleNames();

private:
    template <class T>
    T* child(const QString& name) const
    {
        auto* widget = window_->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QLineEdit* field(const QString& name) const { return child<QLineEdit>(name); }
    void type(const QStringList& texts);

    FakeFileDialog dialog_;
    FakeMessageBox messages_;
    std::unique_ptr<Form1> window_;
};

void TestForm1::initTestCase()
{
    talvenor::installFontSubstitutes();
}

void TestForm1::init()
{
    dialog_ = {};
    window_ = std::make_unique<Form1>(&dialog_, &messages_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestForm1::cleanup()
{
    window_.reset();
}

void TestForm1::type(const QStringList& texts)
{
    for (int k = 0; k < texts.size(); ++k)
        field(kInputFieldNames[k])->setText(texts[k]);
}

// Object name, rectangle in logical pixels (twips / 15), caption, tooltip.
void TestForm1::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    const QString text1Tip = QString::fromUtf8(
        "当确信计算点在直线上时，“相关的边坡点”亦可为直线段上任一点)");
    const QString text5Tip = QString::fromUtf8(
        "不必计算E值时可输<=0(比如，当确信计算点在直线上时。此时，“相关的边坡点”亦可理解为直线段上任一点)");
    const QString label3Tip = QString::fromUtf8("当确认计算点在直线段上时，亦可输≤0, 1万米应输10");
    auto row = [](const char* name, QRect rect, const char* caption, const QString& tip = {}) {
        QTest::newRow(name) << QString::fromUtf8(name) << rect << QString::fromUtf8(caption) << tip;
    };

    row("Text1", {16, 56, 97, 30}, "", text1Tip);
    row("Text2", {136, 56, 97, 30}, "");
    row("Text5", {256, 56, 97, 30}, "", text5Tip);
    row("Text3", {16, 160, 97, 30}, "");
    row("Text4", {136, 160, 97, 30}, "");
    row("Text6", {256, 160, 97, 30}, "");
    row("Text7", {8, 352, 89, 25}, "");
    row("Text8", {112, 352, 81, 25}, "");
    row("Text9", {208, 352, 89, 25}, "");
    row("Text10", {312, 352, 81, 25}, "");
    row("cal", {8, 224, 81, 33}, "计 算");
    row("simsave", {104, 224, 81, 33}, "保 存");
    row("SaveAs", {200, 224, 81, 33}, "另存为");
    row("OpenFile", {296, 224, 81, 33}, "打 开");
    row("Label1(2)", {40, 8, 129, 17}, "相关变坡点数据", text1Tip);
    row("Label1(1)", {160, 32, 49, 25}, "高  程");
    row("Label2(1)", {16, 112, 239, 23}, "变坡点两侧纵坡(%,升正降负)");
    row("Label2(0)", {40, 136, 57, 25}, "左侧");
    row("Label2(2)", {152, 136, 57, 25}, "右侧");
    row("Label4", {256, 136, 97, 25}, "计算点里程");
    row("Label5", {8, 328, 81, 17}, "计算点高程");
    row("Label6", {104, 328, 89, 17}, "计算点处E值");
    row("Label7", {216, 328, 65, 17}, "竖曲线 T");
    row("Label8", {320, 328, 65, 17}, "竖曲线 E");
    row("Line1", {-16, 296, 416, 1}, "");
    // Sized to their captions: only the top-left corner is fixed.
    row("Label1(0)", {38, 32, 0, 0}, "里  程");
    row("Label3", {240, 32, 0, 0}, "竖曲线半径(Km)", label3Tip);
    row("Label9", {136, 288, 0, 0}, "结果显示区");
}

void TestForm1::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    auto* widget = child<QWidget>(name);
    if (rect.isEmpty()) {
        QCOMPARE(widget->pos(), rect.topLeft());
        QCOMPARE(widget->size(), widget->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), rect);
    }
    QCOMPARE(widget->toolTip(), toolTip);
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), caption);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->text(), caption);
}

// Checked again under scale factors 1.25, 1.5 and 2 (see CMakeLists).
void TestForm1::captionsFitTheirControls()
{
    QCOMPARE(window_->size(), QSize(401, 388));
    for (QLabel* label : window_->findChildren<QLabel*>()) {
        const QSize needed = QFontMetrics(label->font()).size(0, label->text());
        QVERIFY2(needed.width() <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(label->geometry().right() < window_->width(), qPrintable(label->objectName()));
    }
    for (QPushButton* button : window_->findChildren<QPushButton*>()) {
        const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
        QVERIFY2(needed < button->width() - 8, qPrintable(button->objectName()));
        QVERIFY2(QFontMetrics(button->font()).height() <= button->height(),
                 qPrintable(button->objectName()));
    }
    // A figure too long for its field shows its leading digits.
    type({"1000", "100", "2", "-1", "10", "123456789012"});
    window_->calculate();
    QCOMPARE(field("Text7")->cursorPosition(), 0);
    // A typical elevation fits its field at 14 points.
    QLineEdit* elevation = field("Text7");
    QVERIFY(QFontMetrics(elevation->font()).horizontalAdvance("1234.567") < elevation->width());
}

// The glyphs of every Chinese caption come from a face that has them, not
// from a fallback that draws empty boxes.
void TestForm1::chineseIsDrawnWithChineseFaces()
{
    QList<QWidget*> captioned;
    for (QLabel* label : window_->findChildren<QLabel*>())
        captioned << label;
    for (QPushButton* button : window_->findChildren<QPushButton*>())
        captioned << button;
    QVERIFY(captioned.size() == 17);
    for (QWidget* widget : captioned) {
        const QString text = widget->property("text").toString();
        QTextLayout layout(text, widget->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int chineseGlyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(widget->objectName()));  // 0 is the missing-glyph box
            if (kChineseFaces.contains(run.rawFont().familyName(), Qt::CaseInsensitive))
                chineseGlyphs += run.glyphIndexes().size();
        }
        QVERIFY2(chineseGlyphs >= 2, qPrintable(widget->objectName() + ": " + text));
    }
}

void TestForm1::startState()
{
    QCOMPARE(window_->windowTitle(), QString("Talvenor"));
    for (const QString& name : kInputFieldNames + kResults)
        QVERIFY2(field(name)->text().isEmpty(), qPrintable(name));
    QCOMPARE(child<QLabel>("Label9")->text(), kResultArea);
    QCOMPARE(QApplication::focusWidget(), field("Text1"));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(window_->isWindow());
    QVERIFY(!window_->windowIcon().isNull());
    QCOMPARE(window_->geometry().topLeft(), QPoint(270, 122));
}

void TestForm1::fonts()
{
    for (const QString& name : kInputFieldNames + kResults) {
        QCOMPARE(field(name)->font().pointSizeF(), 14.0);
        QCOMPARE(field(name)->font(), talvenor::fieldFont(14));
    }
    const QFont caiYun = child<QLabel>("Label3")->font();
    QCOMPARE(caiYun.family(), talvenor::kCaiYun);
    QCOMPARE(caiYun.pointSizeF(), 14.25);
    QVERIFY(child<QLabel>("Label1(2)")->font().bold());
    QCOMPARE(child<QLabel>("Label1(2)")->font().family(), talvenor::kSongTi);
    QCOMPARE(child<QLabel>("Label5")->font().pointSizeF(), 10.5);
    QCOMPARE(child<QLabel>("Label9")->font().family(), talvenor::kXingKai);
    QCOMPARE(child<QPushButton>("cal")->font().family(), talvenor::kLiShu);
    QCOMPARE(child<QPushButton>("cal")->font().pointSizeF(), 15.0);

    const QColor green(0, 128, 0);
    const QColor blue(0, 0, 192);
    QCOMPARE(child<QLabel>("Label1(0)")->palette().color(QPalette::WindowText), green);
    QCOMPARE(child<QLabel>("Label2(1)")->palette().color(QPalette::WindowText), blue);
    QCOMPARE(child<QLabel>("Label4")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(child<QLabel>("Label1(0)")->foregroundRole(), QPalette::WindowText);
    QCOMPARE(child<QLabel>("Label6")->foregroundRole(), QPalette::ButtonText);
    QCOMPARE(child<QLabel>("Label1(0)")->backgroundRole(), QPalette::Button);
    QCOMPARE(child<QWidget>("Line1")->backgroundRole(), QPalette::Highlight);
}

void TestForm1::tabOrder()
{
    const QStringList forward{"Text1", "Text2", "Text5", "Text3", "Text4", "Text6", "cal", "Text7",
                              "Text8", "Text9", "Text10", "OpenFile", "SaveAs", "simsave", "Text1"};
    for (int k = 1; k < forward.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), forward[k]);
    }
    for (int k = forward.size() - 2; k >= 0; --k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), forward[k]);
    }
}

void TestForm1::tabSelectsLeadingCharacters_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("after");
    QTest::newRow("17 characters") << "12345678901234567" << "967";
    QTest::newRow("15 characters") << "123456789012345" << "9";
    QTest::newRow("short") << "1100" << "9";
}

void TestForm1::tabSelectsLeadingCharacters()
{
    QFETCH(QString, old);
    QFETCH(QString, after);
    field("Text2")->setText(old);
    QTest::keyClick(field("Text1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("Text2"));
    QCOMPARE(field("Text2")->selectedText(), old.left(15));
    QTest::keyClick(field("Text2"), Qt::Key_9);
    QCOMPARE(field("Text2")->text(), after);
}

void TestForm1::clickSelectsLeadingCharacters()
{
    QLineEdit* radius = field("Text5");
    radius->setText("12345678901234567");
    QTest::mouseClick(radius, Qt::LeftButton, {}, QPoint(radius->width() - 5, radius->height() / 2));
    QCOMPARE(QApplication::focusWidget(), radius);
    QCOMPARE(radius->selectedText(), QString("123456789012345"));
    // A second click in the focused field places the caret as usual.
    QTest::mouseClick(radius, Qt::LeftButton, {}, QPoint(radius->width() - 5, radius->height() / 2));
    QVERIFY(!radius->hasSelectedText());
}

void TestForm1::enterCalculatesFromEveryInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const QString& name : kInputFieldNames)
        QTest::newRow(qPrintable(name + " Return")) << name << int(Qt::Key_Return);
    QTest::newRow("Text6 keypad Enter") << "Text6" << int(Qt::Key_Enter);
    QTest::newRow("result field Return") << "Text8" << int(Qt::Key_Return);
}

void TestForm1::enterCalculatesFromEveryInput()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    type({"1000", "100", "2", "-1", "10", "1100"});
    field(name)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field(name), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(field("Text7")->text(), QString("98.875"));
    QCOMPARE(field("Text8")->text(), QString("-.125"));
    QCOMPARE(field("Text9")->text(), QString("150.000"));
    QCOMPARE(field("Text10")->text(), QString("-1.125"));
    QCOMPARE(child<QLabel>("Label9")->text(), QString::fromUtf8("凸型"));
    // What the user typed stays as typed.
    QCOMPARE(field("Text3")->text(), QString("2"));
}

void TestForm1::enterPressesTheFocusedButton()
{
    auto* save = child<QPushButton>("simsave");
    QSignalSpy saved(save, &QPushButton::clicked);
    save->setFocus(Qt::TabFocusReason);
    type({"1000", "100", "2", "-1", "10", "1100"});
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(dialog_.asked, QStringList{"save"});
    QVERIFY(field("Text7")->text().isEmpty());  // not a calculation

    auto* cal = child<QPushButton>("cal");
    cal->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cal, Qt::Key_Space);
    QCOMPARE(field("Text7")->text(), QString("98.875"));
}

void TestForm1::escapeKeepsTheWindowOpen()
{
    type({"1000", "100", "2", "-1", "10", "1100"});
    QTest::keyClick(field("Text6"), Qt::Key_Escape);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(window_->isVisible());
    QVERIFY(field("Text7")->text().isEmpty());
    QCOMPARE(field("Text6")->text(), QString("1100"));
}

void TestForm1::resultFieldsAreReadOnlyButCopyable()
{
    type({"1000", "100", "2", "-1", "10", "1100"});
    window_->calculate();
    for (const QString& name : kResults) {
        QLineEdit* result = field(name);
        QVERIFY(result->isReadOnly());
        QVERIFY(!result->hasFrame());
        QCOMPARE(result->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    QLineEdit* elevation = field("Text7");
    elevation->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(elevation, "77");
    QTest::keyClick(elevation, Qt::Key_Backspace);
    QCOMPARE(elevation->text(), QString("98.875"));
    QTest::keyClick(elevation, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(elevation, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("98.875"));
}

void TestForm1::resultCaptionFollowsTheKind_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("caption");
    QTest::newRow("crest") << QStringList{"1000", "100", "2", "-1", "10", "1100"}
                           << QString::fromUtf8("凸型");
    QTest::newRow("sag") << QStringList{"500", "50", "-1", "1", "10", "450"}
                         << QString::fromUtf8("凹      型");
    QTest::newRow("straight") << QStringList{"1000", "100", "2", "-1", "0", "1100"}
                              << QString::fromUtf8("直线坡段");
    QTest::newRow("equal grades") << QStringList{"1000", "100", "2", "2", "10", "1100"}
                                  << QString::fromUtf8("直线坡段");
}

void TestForm1::resultCaptionFollowsTheKind()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, caption);
    QLabel* label = child<QLabel>("Label9");
    const QRect before = label->geometry();
    // An earlier crest must not leave its caption behind.
    type({"1000", "100", "2", "-1", "10", "1100"});
    window_->calculate();
    type(typed);
    window_->calculate();
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->geometry().topLeft(), before.topLeft());
    QCOMPARE(label->width(), label->sizeHint().width());
    // The caption covers the separator line only where it stands.
    QVERIFY(label->geometry().intersects(child<QWidget>("Line1")->geometry()));
}

void TestForm1::disabledButtonsShowTheirPicture()
{
    auto* button = child<talvenor::CommandButton>("OpenFile");
    QVERIFY(button->icon().isNull());
    QVERIFY(!button->disabledPicture().isNull());
    QCOMPARE(button->disabledPicture().availableSizes().value(0), QSize(32, 32));
    button->setEnabled(false);
    QVERIFY(!button->icon().isNull());
    button->setEnabled(true);
    QVERIFY(button->icon().isNull());
}

void TestForm1::accessibleNames()
{
    const QList<QPair<QString, QString>> names{
        {"Text1", "里程"},       {"Text2", "高程"},   {"Text5", "竖曲线半径(Km)"},
        {"Text3", "左侧纵坡(%)"}, {"Text4", "右侧纵坡(%)"}, {"Text6", "计算点里程"},
        {"Text7", "计算点高程"}, {"Text10", "竖曲线 E"}, {"cal", "计算"}, {"OpenFile", "打开"}};
    for (const auto& [name, accessible] : names)
        QCOMPARE(child<QWidget>(name)->accessibleName(), accessible);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
