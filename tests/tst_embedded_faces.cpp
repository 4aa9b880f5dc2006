#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>

#include "calc/calculate.h"
#include "calc/result_format.h"
#include "support/fake_dialogs.h"
#include "ui/embedded_faces/embedded_faces.h"
#include "ui/fonts.h"
#include "ui/form1.h"

namespace {

struct Drawn {
    QStringList families;  // of the glyph runs
    bool onlyFromCuts = true;
    bool missingGlyph = false;
};

// A cut answers to the typefaces it stands in for; its English name tells it
// from a system face.
bool isCut(const QRawFont& font)
{
    const QString name = QStringLiteral("Talvenor");
    QByteArray utf16be;
    for (QChar c : name)
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return font.fontTable("name").contains(utf16be);
}

Drawn draw(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn.families << run.rawFont().familyName();
        drawn.onlyFromCuts = drawn.onlyFromCuts && isCut(run.rawFont());
        for (quint32 glyph : run.glyphIndexes())
            drawn.missingGlyph = drawn.missingGlyph || glyph == 0;
    }
    drawn.families.removeDuplicates();
    return drawn;
}

}  // namespace

// The window with the faces the program builds in, as the program starts it.
class TestEmbeddedFaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCaptionIsDrawnFromTheCuts();
    void fieldTextsAreDrawnFromTheCuts_data();
    void fieldTextsAreDrawnFromTheCuts();
    void standInsKeepTheirWholeFaces_data();
    void standInsKeepTheirWholeFaces();
    void cutsServeLatin();

private:
    QStringList registered_;
    FakeFileDialog dialog_;
    FakeMessageBox messages_;
};

void TestEmbeddedFaces::initTestCase()
{
    talvenor::installFontSubstitutes();
    registered_ = talvenor::installEmbeddedFaces();
    if (registered_.isEmpty())
        QSKIP("this build has no caption faces built in (fontTools or the free faces missing)");
}

// Each caption, the result caption for every curve kind included, is drawn
// whole from the built-in cuts: none of its characters was left out of them,
// and no large system face is opened for it.
void TestEmbeddedFaces::everyCaptionIsDrawnFromTheCuts()
{
    talvenor::Form1 window(&dialog_, &messages_);
    QList<QPair<QString, QFont>> captions;
    for (QLabel* label : window.findChildren<QLabel*>())
        captions.append({label->text(), label->font()});
    for (QPushButton* button : window.findChildren<QPushButton*>())
        captions.append({button->text(), button->font()});
    QVERIFY(captions.size() >= 17);
    const QFont resultCaptionFont = window.findChild<QLabel*>("Label9")->font();
    for (const char* kind :
         {talvenor::kStraightGradeCaption, talvenor::kSagCaption, talvenor::kCrestCaption})
        captions.append({QString::fromUtf8(kind), resultCaptionFont});

    for (const auto& [text, font] : captions) {
        const Drawn drawn = draw(text, font);
        QVERIFY2(!drawn.missingGlyph, qPrintable(text));
        QVERIFY2(drawn.onlyFromCuts, qPrintable(text + " drawn from " + drawn.families.join(", ")));
    }
}

void TestEmbeddedFaces::fieldTextsAreDrawnFromTheCuts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("elevation") << "-1234.567";
    QTest::newRow("station") << "K5+030.5";
    QTest::newRow("exponent") << "1e-3";
    QTest::newRow("full-width") << QString::fromUtf8("Ｋ５＋０３０．５");
    QTest::newRow("overflow") << QString::fromUtf8(talvenor::kOverflowText);
}

void TestEmbeddedFaces::fieldTextsAreDrawnFromTheCuts()
{
    QFETCH(QString, text);
    const Drawn drawn = draw(text, talvenor::fieldFont(14));
    QVERIFY(!drawn.missingGlyph);
    QVERIFY2(drawn.onlyFromCuts, qPrintable(drawn.families.join(", ")));
}

// The cuts are named apart: the stand-ins themselves still draw every
// character they have, for the windows and reports beyond the main window.
void TestEmbeddedFaces::standInsKeepTheirWholeFaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("Song") << "AR PL UMing CN";
    QTest::newRow("Kai") << "AR PL UKai CN";
    QTest::newRow("Hei") << "WenQuanYi Micro Hei";
}

void TestEmbeddedFaces::standInsKeepTheirWholeFaces()
{
    QFETCH(QString, family);
    if (!talvenor::isInstalled(family))
        QSKIP("stand-in not installed here");
    const QString notInAnyCaption = QString::fromUtf8("鼎桥隧涵");
    const Drawn drawn = draw(notInAnyCaption, talvenor::typeface(family, 12));
    QVERIFY(!drawn.missingGlyph);
    QVERIFY(!drawn.onlyFromCuts);
    QCOMPARE(drawn.families, QStringList{family});
}

// A cut that serves Latin is loaded once for all of a caption (its Han
// characters and the figures, brackets and spaces beside them); one that does
// not is loaded a second time for the text around the Han characters.
void TestEmbeddedFaces::cutsServeLatin()
{
    for (const QString& family : registered_) {
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin),
                 qPrintable(family));
    }
}

QTEST_MAIN(TestEmbeddedFaces)
#include "tst_embedded_faces.moc"
