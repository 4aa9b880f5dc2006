// The profile sheets from the profile window: drawn as the sheet settings
// say (the 图纸设置 dialog, and the choices kept between sessions), at the
// station table's interval, exported as DXF, and printed or exported as PDF
// first in the report with the tables after them as chosen.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>

#include "calc/sheet/sheet_set.h"
#include "calc/station_text.h"
#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "support/recording_sink.h"
#include "support/scratch_files.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/background_tasks.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "ui/profile/profile_window.h"
#include "ui/profile/sheet_settings_dialog.h"

using namespace talvenor;

namespace {

// K0+750 to K1+250; +2 % and -1 % with R = 10000 m at K1+000: T = 150 m, the
// curve from K0+850 to K1+150, its high point at K1+050.
const std::vector<AlignmentPoint> kCrest{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};

QAction* actionNamed(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

RecordingSink drawn(const SheetSet& sheets)
{
    RecordingSink sink;
    sheets.drawAll(sink);
    return sink;
}

// "纵断面设计图" as a DXF file writes it.
const QByteArray kSheetTitleInDxf = "\\U+7EB5\\U+65AD\\U+9762\\U+8BBE\\U+8BA1\\U+56FE";

}  // namespace

class TestSheetWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sheetsFollowTheSettings();
    void bandsAtTheStationInterval();
    void dialogShowsAndReturnsTheSettings();
    void geologyNotesTyped_data();
    void geologyNotesTyped();
    void dialogSaysWhereTheLinesDoNotFit();
    void dialogFromTheMenu();
    void choicesAreKeptButNotTheProjectsNames();
    void dxfExport();
    void pdfExport();
    void reportPutsTheSheetsFirst();

private:
    QTemporaryDir dir_;
    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    std::unique_ptr<ProfileWindow> window_;
};

void TestSheetWindow::init()
{
    dialog_ = {};
    prompt_ = {};
    messages_ = {};
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    window_->setNewProfileSource([] { return kCrest; });
    QVERIFY(window_->newProfile());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestSheetWindow::cleanup()
{
    if (window_)
        window_->document().undoStack().setClean();
    window_.reset();
    QSettings(QStringLiteral("Talvenor"), QStringLiteral("Talvenor")).clear();
}

void TestSheetWindow::sheetsFollowTheSettings()
{
    // 500 m: one A3 sheet at 1:2000 (712 m to a sheet).
    QCOMPARE(window_->sheets()->count(), 1);
    SheetSettings settings;
    settings.horizontalScale = 500;
    settings.projectName = "某某公路";
    settings.drawingNumber = "S3-9";
    window_->setSheetSettings(settings, false);
    // At 1:500 an A3 sheet holds 178 m and ends at a multiple of 20 m:
    // K0+750-920, 920-1080, and 1080-1250, which holds the rest.
    const auto sheets = window_->sheets();
    QCOMPARE(sheets->count(), 3);
    const RecordingSink sink = drawn(*sheets);
    QVERIFY(!sink.sheets[0].textsReading("某某公路").empty());
    QVERIFY(!sink.sheets[0].textsReading("S3-9").empty());
    QVERIFY(!sink.sheets[0].textsReading("横 1:500  竖 1:50").empty());
    QVERIFY(!sink.sheets[2].textsReading("第 3 页  共 3 页").empty());

    // On A4 it holds 116.5 m: K0+750-860, then 100 m a sheet to K1+160, then the rest.
    settings.paper = SheetPaper::A4;
    window_->setSheetSettings(settings, false);
    QCOMPARE(window_->sheets()->count(), 5);
    QCOMPARE(window_->sheets()->paperWidth(), 297.0);
}

void TestSheetWindow::bandsAtTheStationInterval()
{
    // Feature stations: K0+750, 850, 1000, 1050, 1150 and 1250.
    auto stations = [&] {
        const auto held = window_->sheets();
        const SheetSet& sheets = *held;
        const SheetBox band = sheets.plan().layout.band(SheetBand::Stations)->box;
        QStringList texts;
        const RecordingSink sink = drawn(sheets);
        for (const SheetText& t : sink.sheets[0].texts)
            if (t.at.y > band.bottom && t.at.y < band.top && t.at.x > sheets.plan().layout.dataLeft - 1)
                texts << QString::fromStdString(t.text);
        return texts;
    };
    window_->setStationInterval(QStringLiteral("50"));
    QStringList at50 = stations();
    QVERIFY(at50.contains("K0+800"));
    QVERIFY(at50.contains("K0+850"));
    QVERIFY(!at50.contains("K0+780"));
    window_->setStationInterval(QStringLiteral("20"));
    QVERIFY(stations().contains("K0+780"));
}

void TestSheetWindow::dialogShowsAndReturnsTheSettings()
{
    SheetSettingsDialog dialog;
    SheetSettings given;
    given.paper = SheetPaper::A1;
    given.horizontalScale = 5000;
    given.exaggeration = 20;
    given.overlap = 40;
    given.projectName = "某某公路";
    given.drawingNumber = "S3-2";
    given.horizontalBand = false;
    given.curvesInBand = true;
    given.fillCutSplit = true;
    given.stationDecimals = true;
    given.dxfShxFonts = true;
    given.geology = {{0, 100, "粉土"}, {100, 250.5, "卵石土，稍密"}};
    dialog.setSettings(given, false);
    QCOMPARE(dialog.settings(), given);
    QVERIFY(!dialog.tablesAfter());

    auto* paper = dialog.findChild<QComboBox*>("paper");
    paper->setCurrentIndex(paper->findData(int(SheetPaper::A4)));
    auto* scale = dialog.findChild<QComboBox*>("scale");
    scale->setCurrentIndex(scale->findText("1:1000"));
    auto* exaggeration = dialog.findChild<QComboBox*>("exaggeration");
    exaggeration->setCurrentIndex(exaggeration->findText("5 倍"));
    dialog.findChild<QDoubleSpinBox*>("overlap")->setValue(20);
    dialog.findChild<QLineEdit*>("projectName")->setText("  另一公路 ");
    dialog.findChild<QCheckBox*>("curvesInBand")->setChecked(false);
    dialog.findChild<QCheckBox*>("dxfShxFonts")->setChecked(false);
    dialog.findChild<QCheckBox*>("tablesAfter")->setChecked(true);
    SheetSettings expected = given;
    expected.dxfShxFonts = false;
    expected.paper = SheetPaper::A4;
    expected.horizontalScale = 1000;
    expected.exaggeration = 5;
    expected.overlap = 20;
    expected.projectName = "另一公路";
    expected.curvesInBand = false;
    QCOMPARE(dialog.settings(), expected);
    QVERIFY(dialog.tablesAfter());
}

// Each row: 起点桩号|终点桩号|地质概况, rows split by ";".
void TestSheetWindow::geologyNotesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");  // empty: taken
    QTest::addColumn<QString>("notes");    // from-to:text of each note taken, in station order

    QTest::newRow("K notation and metres, sorted by station")
        << "K0+300|520.5|砂土;k0+000| K0+300 |粉质黏土" << "" << "0-300:粉质黏土;300-520.5:砂土";
    QTest::newRow("a wholly empty row is skipped") << "0|100|粉土;||" << "" << "0-100:粉土";
    QTest::newRow("blanks inside the text are one")
        << "0|100|  卵石土，  稍密 " << "" << "0-100:卵石土， 稍密";
    QTest::newRow("touching stretches") << "0|100|甲;100|200|乙" << "" << "0-100:甲;100-200:乙";
    QTest::newRow("not a station") << "0|一百|粉土" << "地质概况第 1 行：起点桩号和终点桩号须为桩号（如 K1+200 或 1200）"
                                   << "";
    QTest::newRow("end before start") << "0|100|甲;300|200|乙" << "地质概况第 2 行：终点桩号须大于起点桩号" << "";
    QTest::newRow("no text") << "0|100|" << "地质概况第 1 行：没有填写地质概况" << "";
    QTest::newRow("overlap named by rows") << "200|300|甲;0|100|乙;50|150|丙"
                                           << "地质概况第 2 行与第 3 行的桩号范围重叠" << "";
}

void TestSheetWindow::geologyNotesTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QString, notes);
    SheetSettingsDialog dialog;
    SheetSettings given;
    given.geology = {{0, 10, "原有"}};
    dialog.setSettings(given, true);
    auto* table = dialog.findChild<QTableWidget*>("geologyNotes");
    QVERIFY(table);
    const QStringList rows = typed.split(';');
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split('|');
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    dialog.accept();
    auto* shown = dialog.findChild<QLabel*>("problem");
    QCOMPARE(shown->text(), problem);
    QCOMPARE(dialog.result(), problem.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!problem.isEmpty()) {
        QCOMPARE(dialog.settings().geology, given.geology);  // nothing taken from a table with a problem
        return;
    }
    QStringList taken;
    for (const GeologyNote& note : dialog.settings().geology)
        taken << QStringLiteral("%1-%2:%3").arg(note.from).arg(note.to).arg(QString::fromStdString(note.text));
    QCOMPARE(taken.join(';'), notes);
}

void TestSheetWindow::dialogSaysWhereTheLinesDoNotFit()
{
    // A 6 % grade with the ground 4 m under it: at 50× on A3 at 1:2000 the
    // zone of the drawing holds 4.52 m while 60 mm of paper climb 7.2 m; at
    // 5× it holds 45.2 m. The note says so under the settings and goes.
    auto alignment = std::make_shared<const VerticalAlignment>(
        std::get<VerticalAlignment>(VerticalAlignment::build({{0, 100, 0}, {1500, 190, 0}})));
    SheetSettingsDialog dialog;
    SheetSettings given;
    given.exaggeration = 50;
    dialog.setSettings(given, false);
    dialog.setFitCheck(sheetFitCheck(alignment, GroundLine({{0, 96}, {1500, 186}}), {}, {}, 20));
    auto* note = dialog.findChild<QLabel*>("fit");
    QVERIFY(note && !note->isHidden());
    QVERIFY2(note->text().contains(QStringLiteral("请减小竖向放大倍数（现为 50 倍")), qPrintable(note->text()));
    auto* exaggeration = dialog.findChild<QComboBox*>("exaggeration");
    exaggeration->setCurrentIndex(exaggeration->findText("5 倍"));
    QVERIFY(note->isHidden());
    // The settings are taken all the same.
    exaggeration->setCurrentIndex(exaggeration->findText("50 倍"));
    QVERIFY(!note->isHidden());
    QCOMPARE(dialog.settings().exaggeration, 50);
}

void TestSheetWindow::dialogFromTheMenu()
{
    QAction* action = actionNamed(window_.get(), "图纸设置…");
    QVERIFY(action);
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<SheetSettingsDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (!dialog)
            return;
        auto* scale = dialog->findChild<QComboBox*>("scale");
        scale->setCurrentIndex(scale->findText("1:1000"));
        dialog->findChild<QLineEdit*>("drawingNumber")->setText("S3-4");
        dialog->accept();
    });
    action->trigger();
    QVERIFY(shown);
    QCOMPARE(window_->sheetSettings().horizontalScale, 1000.0);
    QCOMPARE(window_->sheetSettings().drawingNumber, std::string("S3-4"));
}

void TestSheetWindow::choicesAreKeptButNotTheProjectsNames()
{
    SheetSettings settings;
    settings.paper = SheetPaper::A1;
    settings.horizontalScale = 1000;
    settings.exaggeration = 5;
    settings.overlap = 30;
    settings.fillCutSplit = true;
    settings.projectName = "某某公路";
    window_->setSheetSettings(settings, false);
    QVERIFY(window_->isWindowModified());  // the sheets' settings are the job's, saved with it
    QCOMPARE(window_->findChild<QComboBox*>("exaggeration")->currentData().toInt(), 5);  // and the drawing's
    prompt_.answers << SaveChangesPrompt::Answer::Discard;
    QVERIFY(window_->close());
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    SheetSettings expected = settings;
    expected.projectName.clear();
    QCOMPARE(window_->sheetSettings(), expected);
    QCOMPARE(window_->findChild<QComboBox*>("exaggeration")->currentData().toInt(), 5);
    QVERIFY(!window_->isWindowModified());
    QVERIFY(!window_->tablesAfterSheets());
}

void TestSheetWindow::dxfExport()
{
    QAction* exportDxf = actionNamed(window_.get(), "导出 DXF…");
    QVERIFY(exportDxf && exportDxf->isEnabled());
    SheetSettings settings;
    settings.horizontalScale = 500;
    window_->setSheetSettings(settings, true);
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("sheets"), {}};
    exportDxf->trigger();
    QCOMPARE(dialog_.filters.size(), 1);
    QCOMPARE(dialog_.filters[0], JobFileCommands::kDxfFilters);
    const QByteArray dxf = fileBytes(dir_.filePath("sheets.dxf"));
    QVERIFY(dxf.contains("AC1015"));
    QCOMPARE(int(dxf.count(kSheetTitleInDxf)), 3);
    QVERIFY(messages_.shown.isEmpty());
}

void TestSheetWindow::pdfExport()
{
    SheetSettings settings;
    settings.horizontalScale = 500;  // three A3 sheets
    window_->setSheetSettings(settings, false);
    dialog_.answers << FakeFileDialog::Answer{dir_.filePath("sheets"), {}};
    actionNamed(window_.get(), "导出 PDF…")->trigger();
    const QString pdf = QString::fromLatin1(fileBytes(dir_.filePath("sheets.pdf")));
    QVERIFY(pdf.startsWith("%PDF"));
    // Three pages, each of A3 across: 420 x 297 mm, 1190.55 x 841.89 points.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    static const QRegularExpression a3(QStringLiteral("/MediaBox\\s*\\[0 0 119[01][.\\d]* 84[12][.\\d]*\\]"));
    QCOMPARE(int(pdf.count(page)), 3);
    QCOMPARE(int(pdf.count(a3)), 3);
    QVERIFY(messages_.shown.isEmpty());
}

void TestSheetWindow::reportPutsTheSheetsFirst()
{
    SheetSettings settings;
    settings.horizontalScale = 500;  // three A3 sheets
    window_->setSheetSettings(settings, false);
    ProfileReport report = window_->report();
    QVERIFY(report.sheets);
    QCOMPARE(report.sheets->count(), 3);
    QVERIFY(report.curveTable.rows.empty());
    QVERIFY(report.stationTable.rows.empty());

    window_->setSheetSettings(settings, true);
    report = window_->report();
    QCOMPARE(report.sheets->count(), 3);
    QCOMPARE(report.curveTable.rows.size(), kCrest.size());
    QVERIFY(!report.stationTable.rows.empty());
}

QTEST_MAIN(TestSheetWindow)
#include "tst_sheet_window.moc"
