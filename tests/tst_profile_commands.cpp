#include <QtTest>

#include <QTemporaryDir>


#include "support/fake_dialogs.h"
#include "support/gate.h"
#include "calc/report_tables.h"
#include "files/landxml.h"
#include "files/job_files.h"
#include "files/project_file.h"
#include "support/alignments.h"
#include "ui/background_tasks.h"
#include "ui/profile/job_document.h"
#include "ui/profile/job_file_commands.h"
#include "ui/profile/points_model.h"
#include "ui/profile/route_features_model.h"
#include "ui/profile/profile_report.h"
#include "ui/profile/profile_sheet_set.h"
#include "support/scratch_files.h"

using talvenor::AlignmentPoint;
using talvenor::JobFileCommands;
using Answer = talvenor::SaveChangesPrompt::Answer;

Q_DECLARE_METATYPE(talvenor::SaveChangesPrompt::Answer)

namespace {

// The job's document and file commands with the models the window shows
// them through, waiting where the window does not: a file read off the
// window's thread is opened (or refused) when a command returns.
class JobUnderTest : public QObject {
public:
    JobUnderTest(talvenor::FileDialog& dialog, talvenor::SaveChangesPrompt& prompt, talvenor::MessageBox& messages)
        : files_(document_, tasks_, dialog, prompt, messages)
    {
        connect(&document_, &talvenor::JobDocument::solutionChanged, &points_, &talvenor::PointsModel::showSolution);
        connect(&document_, &talvenor::JobDocument::solutionChanged, &features_,
                &talvenor::RouteFeaturesModel::showSolution);
    }
    talvenor::JobDocument& document() { return document_; }
    JobFileCommands& files() { return files_; }
    talvenor::PointsModel& points() { return points_; }
    talvenor::RouteFeaturesModel& features() { return features_; }
    const talvenor::GroundLine& ground() const { return document_.job().ground; }
    const talvenor::JobSettings& settings() const { return document_.job().settings; }
    QUndoStack& undoStack() { return document_.undoStack(); }
    bool isModified() const { return document_.isModified(); }
    bool isBusy() const { return tasks_.busy(); }
    QString filePath() const { return files_.filePath(); }
    QString displayName() const { return files_.displayName(); }
    bool isProjectFile() const { return files_.isProjectFile(); }
    void setLoadProgress(talvenor::LoadProgress* progress) { tasks_.setProgress(progress); }
    void setReaders(JobFileCommands::JobReader job, JobFileCommands::GroundReader ground)
    {
        files_.setReaders(std::move(job), std::move(ground));
    }
    void setSettings(const talvenor::JobSettings& settings) { document_.setSettings("设置", settings); }
    bool newProfile(const std::vector<AlignmentPoint>& points) { return files_.newJob(points, settings()); }
    // Whether the file was opened.
    bool openPath(const QString& path) { return opening([&] { return files_.openPath(path, settings()); }); }
    bool open() { return opening([&] { return files_.open(); }); }
    // Whether the import was read and made.
    bool importGround() { return readThenEdit([this] { return files_.importGround(); }); }
    bool importRouteFeatures() { return readThenEdit([this] { return files_.importRouteFeatures(); }); }
    bool save() { return files_.save(); }
    bool saveAs() { return files_.saveAs(); }
    bool exportPoints() { return files_.exportPoints(); }
    bool exportRouteFeatures() { return files_.exportRouteFeatures(); }
    bool exportLandXml() { return files_.exportLandXml(); }
    bool exportPdf(const talvenor::ProfileReport& report) { return files_.exportPdf(report); }
    bool exportTable(const talvenor::ReportTable& table, const QString& caption, const QString& sheet)
    {
        return files_.exportTable(table, caption, sheet);
    }

private:
    bool opening(const std::function<bool()>& command)
    {
        QSignalSpy opened(&files_, &JobFileCommands::opened);
        QSignalSpy finished(&tasks_, &talvenor::BackgroundTasks::finished);
        if (!command())
            return false;
        if (finished.isEmpty() && opened.isEmpty() && !finished.wait(10000))
            return false;
        return !opened.isEmpty() && opened.front().front().toBool();
    }
    bool readThenEdit(const std::function<bool()>& command)
    {
        const int steps = document_.undoStack().count();
        QSignalSpy finished(&tasks_, &talvenor::BackgroundTasks::finished);
        if (!command() || (finished.isEmpty() && !finished.wait(10000)))
            return false;
        return document_.undoStack().count() > steps;
    }

    talvenor::JobDocument document_;
    talvenor::BackgroundTasks tasks_;
    JobFileCommands files_;
    talvenor::PointsModel points_{document_};
    talvenor::RouteFeaturesModel features_{document_};
};

// How many solutions came of a change of the ground line.
class GroundChanges : public QObject {
public:
    explicit GroundChanges(talvenor::JobDocument& document)
    {
        connect(&document, &talvenor::JobDocument::solutionChanged, this,
                [this](const auto&, const talvenor::SolutionUpdate& update) { count_ += update.change.ground; });
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

const std::vector<AlignmentPoint> kCrest{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};

}  // namespace

class TestProfileCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void saveAsTakesTheFiltersSuffixAndReopens_data();
    void saveAsTakesTheFiltersSuffixAndReopens();
    void saveWritesTheCurrentFileWithoutAsking();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void failuresNameTheFileAndKeepIt_data();
    void failuresNameTheFileAndKeepIt();
    void unsavedChangesPrompt_data();
    void unsavedChangesPrompt();
    void tablesExportByFilterOrSuffix_data();
    void tablesExportByFilterOrSuffix();
    void groundLineImport();
    void pdfExport();
    void saveDialogWritesWhatItAskedAbout_data();
    void saveDialogWritesWhatItAskedAbout();
    void slowOpenShowsProgress_data();
    void slowOpenShowsProgress();
    void groundLinesTheProfileCannotUse_data();
    void groundLinesTheProfileCannotUse();
    void projectFileKeepsTheWholeJob();
    void saveNeverDropsAnUnreadGroundLine();
    void saveOfAJobOpenedFromAnotherFileAsksForAProject_data();
    void saveOfAJobOpenedFromAnotherFileAsksForAProject();
    void pointsExportLeavesTheJobAsItIs();
    void routeFeaturesImportUndoAndExport();
    void settingsAreAPartOfTheJob();

private:
    void edit() { doc_->points().setData(doc_->points().index(1, 1), "101"); }

    struct Folder {
        QTemporaryDir temp;
        QString filePath(const QString& name) const { return temp.filePath(name); }
        QString path() const { return temp.path(); }
    };
    std::unique_ptr<Folder> folder_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    std::unique_ptr<JobUnderTest> doc_;
};

void TestProfileCommands::init()
{
    folder_ = std::make_unique<Folder>();  // each case starts with an empty folder
    dialog_ = {};
    prompt_ = {};
    messages_ = {};
    doc_ = std::make_unique<JobUnderTest>(dialog_, prompt_, messages_);
    QVERIFY(doc_->newProfile(kCrest));
}

void TestProfileCommands::saveAsTakesTheFiltersSuffixAndReopens_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("the project file's suffix by its filter") << "crest" << JobFileCommands::kProjectFilters[0]
                                                             << "crest.xml";
    QTest::newRow("a typed suffix the filter knows stays") << "crest.XML" << JobFileCommands::kProjectFilters[0]
                                                           << "crest.XML";
    QTest::newRow("another typed suffix gets the filter's") << "crest.csv" << JobFileCommands::kProjectFilters[0]
                                                            << "crest.csv.xml";
}

void TestProfileCommands::saveAsTakesTheFiltersSuffixAndReopens()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    edit();
    QVERIFY(doc_->isModified());
    QSignalSpy fileChanged(&doc_->files(), &JobFileCommands::fileChanged);
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath(typed), filter};
    QVERIFY(doc_->saveAs());
    QCOMPARE(dialog_.filters.last(), JobFileCommands::kProjectFilters);
    QCOMPARE(doc_->filePath(), folder_->filePath(written));
    QCOMPARE(doc_->displayName(), written);
    QVERIFY(doc_->isProjectFile());
    QVERIFY(!doc_->isModified());
    QCOMPARE(fileChanged.count(), 1);
    QVERIFY(messages_.shown.isEmpty());

    auto expected = kCrest;
    expected[1].elevation = 101;
    QVERIFY(doc_->newProfile({}));
    QVERIFY(doc_->openPath(folder_->filePath(written)));
    QCOMPARE(doc_->document().job().points.vector(), expected);
    QVERIFY(!doc_->isModified());
}

void TestProfileCommands::saveWritesTheCurrentFileWithoutAsking()
{
    const QString path = folder_->filePath("p.xml");
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(doc_->save());  // no file yet: asks
    edit();
    QVERIFY(doc_->save());
    QCOMPARE(dialog_.captions.size(), 1);
    QVERIFY(fileBytes(path).contains("101"));
}

void TestProfileCommands::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<int>("command");
    const char* names[] = {"open",       "save as",    "import ground",   "export station table",   "export LandXML",
                           "export PDF", "export points", "import features", "export features"};
    for (int k = 0; k < 9; ++k)
        QTest::newRow(names[k]) << k;
}

void TestProfileCommands::cancelledDialogsChangeNothing()
{
    QFETCH(int, command);
    edit();
    const auto before = doc_->document().job().points.vector();
    QSignalSpy fileChanged(&doc_->files(), &JobFileCommands::fileChanged);
    GroundChanges groundChanged(doc_->document());
    const talvenor::ProfileReport report;
    bool done = true;
    switch (command) {
    case 0:
        prompt_.answers << Answer::Discard;
        done = doc_->open();
        break;
    case 1: done = doc_->saveAs(); break;
    case 2: done = doc_->importGround(); break;
    case 3: done = doc_->exportTable({}, "导出逐桩高程表", "逐桩高程表"); break;
    case 4: done = doc_->exportLandXml(); break;
    case 5: done = doc_->exportPdf(report); break;
    case 6: done = doc_->exportPoints(); break;
    case 7: done = doc_->importRouteFeatures(); break;
    case 8: done = doc_->exportRouteFeatures(); break;
    }
    QVERIFY(!done);
    QCOMPARE(dialog_.captions.size(), 1);
    QCOMPARE(doc_->undoStack().count(), 1);  // the edit alone
    QCOMPARE(doc_->document().job().points.vector(), before);
    QVERIFY(doc_->isModified());
    QVERIFY(doc_->filePath().isEmpty());
    QCOMPARE(fileChanged.count() + groundChanged.count(), 0);
    QVERIFY(messages_.shown.isEmpty());
    QVERIFY(QDir(folder_->path()).isEmpty());
}

void TestProfileCommands::failuresNameTheFileAndKeepIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("open a file that is not there") << "open missing" << "";
    QTest::newRow("open a CSV with a bad line") << "open bad" << "K0+1OO";
    QTest::newRow("save into a folder that is not there") << "save nowhere" << "";
    QTest::newRow("save points with a cell that does not read") << "save unread" << "abc";
    QTest::newRow("export a table into a folder that is not there") << "export nowhere" << "";
}

void TestProfileCommands::failuresNameTheFileAndKeepIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString existing = folder_->filePath("kept.csv");
    writeFileBytes(existing, "0,10,0\r\n100,11,0\r\n");
    QString path;
    bool done = true;
    if (kind == "open missing") {
        path = folder_->filePath("missing.csv");
        done = doc_->openPath(path);
    } else if (kind == "open bad") {
        path = folder_->filePath("bad.csv");
        writeFileBytes(path, "桩号,高程,半径\n0,10,0\nK0+1OO,11,0\n");
        done = doc_->openPath(path);
    } else if (kind == "save nowhere") {
        path = folder_->filePath("no/such/folder/p.xml");
        dialog_.answers << FakeFileDialog::Answer{path, {}};
        done = doc_->saveAs();
    } else if (kind == "save unread") {
        path = existing.chopped(4) + ".xml";
        doc_->points().setData(doc_->points().index(2, 0), "abc");
        dialog_.answers << FakeFileDialog::Answer{path, {}};
        done = doc_->saveAs();
    } else {
        path = folder_->filePath("no/such/folder/t.csv");
        dialog_.answers << FakeFileDialog::Answer{path, {}};
        done = doc_->exportTable(talvenor::curveTableReport(*doc_->points().alignment()), "导出竖曲线表", "竖曲线表");
    }
    QVERIFY(!done);
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].contains(QDir::toNativeSeparators(path)), qPrintable(messages_.shown[0]));
    QVERIFY2(messages_.shown[0].contains("原因"), qPrintable(messages_.shown[0]));
    QVERIFY(messages_.shown[0].contains(reason));
    QVERIFY(doc_->filePath().isEmpty());
    QCOMPARE(doc_->points().pointCount(), 3);  // what was shown stays
    QCOMPARE(fileBytes(existing), QByteArray("0,10,0\r\n100,11,0\r\n"));
    QVERIFY(!QFile::exists(existing.chopped(4) + ".xml"));
}

void TestProfileCommands::unsavedChangesPrompt_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << Answer::Save << true << true;
    QTest::newRow("do not save") << Answer::Discard << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

void TestProfileCommands::unsavedChangesPrompt()
{
    QFETCH(Answer, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    const QString path = folder_->filePath("p.xml");
    QVERIFY(doc_->newProfile({}));  // nothing changed: nothing asked
    QVERIFY(prompt_.asked.isEmpty());
    doc_->points().paste("0\t10\n100\t11\n", 0, 0, talvenor::PointsModel::PasteMode::Overwrite);
    prompt_.answers << answer;
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QCOMPARE(doc_->newProfile(kCrest), goesOn);
    QCOMPARE(prompt_.asked, QStringList{"未命名"});
    QCOMPARE(QFile::exists(path), saved);
    QCOMPARE(doc_->points().pointCount(), goesOn ? 3 : 2);
    QCOMPARE(doc_->isModified(), !goesOn);
}

void TestProfileCommands::tablesExportByFilterOrSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("CSV by filter") << "t" << JobFileCommands::kTableFilters[0] << "t.csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("XLSX by filter") << "t" << JobFileCommands::kTableFilters[1] << "t.xlsx" << QByteArray("PK");
    QTest::newRow("XLSX by the typed suffix") << "t.xlsx" << JobFileCommands::kTableFilters[1] << "t.xlsx"
                                              << QByteArray("PK");
}

void TestProfileCommands::tablesExportByFilterOrSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath(typed), filter};
    const auto table = talvenor::curveTableReport(*doc_->points().alignment());
    QVERIFY(doc_->exportTable(table, "导出竖曲线表", "竖曲线表"));
    const QByteArray bytes = fileBytes(folder_->filePath(written));
    QVERIFY(bytes.startsWith(start));
    if (written.endsWith(".csv"))
        QVERIFY(QString::fromUtf8(bytes).contains("K1+000.000"));
    QVERIFY(!doc_->isModified());
    QVERIFY(doc_->filePath().isEmpty());  // an export does not name the profile
}

void TestProfileCommands::groundLineImport()
{
    const QString path = folder_->filePath("ground.csv");
    writeFileBytes(path, "桩号,地面高程\n700,94\n1300,99\n");
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    GroundChanges groundChanged(doc_->document());
    QVERIFY(doc_->importGround());
    QCOMPARE(groundChanged.count(), 1);
    QCOMPARE(doc_->ground().points().size(), 2u);
    QCOMPARE(*doc_->ground().elevationAt(1000), 96.5);
    // The ground line is part of the job: its import is a change, undone as one.
    QVERIFY(doc_->isModified());
    doc_->undoStack().undo();
    QVERIFY(doc_->ground().empty());
    QVERIFY(!doc_->isModified());
    QCOMPARE(groundChanged.count(), 2);
    doc_->undoStack().redo();
    QCOMPARE(*doc_->ground().elevationAt(1000), 96.5);

    writeFileBytes(path, "桩号,地面高程\n700,94\n600,99\n");  // going back
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(!doc_->importGround());
    QCOMPARE(messages_.shown.size(), 1);
    QCOMPARE(doc_->ground().points().size(), 2u);
}

void TestProfileCommands::pdfExport()
{
    const auto alignment = doc_->document().solution()->shown;
    talvenor::ProfileReport report;
    report.sheets = talvenor::makeSheetSet(alignment, {}, {}, {}, 20, talvenor::SheetSettings{});
    report.curveTable = talvenor::curveTableReport(*alignment);
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath("report"), {}};
    QVERIFY(doc_->exportPdf(report));
    QVERIFY(fileBytes(folder_->filePath("report.pdf")).startsWith("%PDF"));
    QVERIFY(messages_.shown.isEmpty());
}

// The format follows a suffix the program writes, whatever filter is
// chosen; the filter's suffix is added only to a name without one; a file
// the dialog did not ask about is asked about before it is replaced.
void TestProfileCommands::saveDialogWritesWhatItAskedAbout_data()
{
    QTest::addColumn<QString>("existing");  // a file already in the folder, "" for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");  // index into kTableFilters
    QTest::addColumn<QList<bool>>("replace");  // the answers to the program's own question
    QTest::addColumn<QString>("written");      // "" when nothing may be written
    QTest::addColumn<QStringList>("asked");    // what the program asked about itself

    const QList<bool> none;
    QTest::newRow("a typed .xlsx with the CSV filter is an XLSX file")
        << "existing.xlsx" << "existing.xlsx" << 0 << none << "existing.xlsx" << QStringList();
    QTest::newRow("a typed .csv with the XLSX filter is a CSV file")
        << "" << "t.CSV" << 1 << none << "t.CSV" << QStringList();
    QTest::newRow("no suffix: the filter's, no file to replace") << "" << "t" << 1 << none << "t.xlsx" << QStringList();
    QTest::newRow("no suffix: the filter's, replacing asked and allowed")
        << "t.xlsx" << "t" << 1 << QList<bool>{true} << "t.xlsx" << QStringList{"t.xlsx"};
    QTest::newRow("no suffix: the filter's, replacing asked and refused")
        << "t.csv" << "t" << 0 << QList<bool>{false} << "" << QStringList{"t.csv"};
    QTest::newRow("a suffix not written: the filter's added") << "" << "t.v2" << 0 << none << "t.v2.csv" << QStringList();
}

void TestProfileCommands::saveDialogWritesWhatItAskedAbout()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QList<bool>, replace);
    QFETCH(QString, written);
    QFETCH(QStringList, asked);
    const QByteArray old("old bytes");
    if (!existing.isEmpty())
        writeFileBytes(folder_->filePath(existing), old);
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath(typed), JobFileCommands::kTableFilters[filter]};
    dialog_.replaceAnswers = replace;
    const auto table = talvenor::curveTableReport(*doc_->points().alignment());
    QCOMPARE(doc_->exportTable(table, "导出竖曲线表", "竖曲线表"), !written.isEmpty());

    QStringList askedNames;
    for (const QString& path : dialog_.replaceAsked)
        askedNames << QFileInfo(path).fileName();
    QCOMPARE(askedNames, asked);
    QStringList expectedFiles;
    if (!existing.isEmpty())
        expectedFiles << existing;
    if (!written.isEmpty() && written != existing)
        expectedFiles << written;
    expectedFiles.sort();
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    if (written.isEmpty()) {
        QCOMPARE(fileBytes(folder_->filePath(existing)), old);
        return;
    }
    const QByteArray bytes = fileBytes(folder_->filePath(written));
    const bool xlsx = written.endsWith(".xlsx", Qt::CaseInsensitive);
    QVERIFY2(bytes.startsWith(xlsx ? QByteArray("PK\x03\x04") : QByteArray("\xEF\xBB\xBF")), bytes.left(8).toHex().constData());
}

// A file that takes a while is read off the window's thread: the progress
// shows it, the window's events go on, and 取消 leaves the document as it
// was; without 取消 the file opens.
void TestProfileCommands::slowOpenShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("let finish") << false;
}

void TestProfileCommands::slowOpenShowsProgress()
{
    QFETCH(bool, cancel);
    FakeLoadProgress progress;
    doc_->setLoadProgress(&progress);
    // A reader that waits until the test lets it go. A cancelled reader runs
    // on after this function returns: it owns what it reads.
    auto gate = std::make_shared<Gate>();
    const std::vector<AlignmentPoint> slowPoints{{0, 10, 0}, {100, 11, 0}};
    doc_->setReaders(
        [gate, slowPoints](const QString&) {
            talvenor::LoadedJob loaded;
            if (gate->pass())
                loaded.project.points = slowPoints;
            else
                loaded.errors << "the test never let the reader go";
            return loaded;
        },
        talvenor::loadGroundFile);
    edit();
    const int undoSteps = doc_->undoStack().count();
    const auto before = doc_->document().job().points.vector();

    bool checkedWhileReading = false;
    QTimer::singleShot(0, this, [&] {
        // The event loop runs while the reader waits, and the progress shows the file.
        checkedWhileReading = progress.showing() && progress.begun.value(0).contains("slow.csv");
        if (cancel)
            progress.cancel();
        gate->open();
    });
    const bool opened = doc_->openPath(folder_->filePath("slow.csv"));
    QVERIFY(checkedWhileReading);
    QCOMPARE(progress.ended, 1);
    QVERIFY(!doc_->isBusy());
    QCOMPARE(opened, !cancel);
    QVERIFY(messages_.shown.isEmpty());
    if (cancel) {
        QCOMPARE(doc_->document().job().points.vector(), before);
        QCOMPARE(doc_->undoStack().count(), undoSteps);
        QVERIFY(doc_->isModified());
        QVERIFY(doc_->filePath().isEmpty());
    } else {
        QCOMPARE(doc_->document().job().points.vector(), slowPoints);
        QCOMPARE(doc_->filePath(), folder_->filePath("slow.csv"));
        QVERIFY(!doc_->isModified());
    }
}

// A ground line that cannot be read, or that lies wholly outside the
// profile, is told in a note; the profile opens all the same.
void TestProfileCommands::groundLinesTheProfileCannotUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("groundPoints");
    QTest::addColumn<QString>("note");
    const QByteArray profile = "<Profile><ProfAlign name=\"p\"><PVI>750 95</PVI><PVI>1000 100</PVI><PVI>1250 97.5</PVI>"
                               "</ProfAlign></Profile>";
    auto landXml = [&](const QByteArray& ground) {
        return "<?xml version=\"1.0\"?>\n<LandXML><Alignments><Alignment name=\"a\">"
               "<Profile><ProfSurf><PntList2D>" + ground + "</PntList2D></ProfSurf>" + profile.mid(9)
               + "</Alignment></Alignments></LandXML>\n";
    };
    QTest::newRow("open: a word in the ground list") << "open" << landXml("750 90 800 x") << 0
                                                     << QStringLiteral("文件中的地面线无法读取，已打开的纵断面不带地面线：\n第 2 行 <PntList2D>：“x”不是数字");
    QTest::newRow("open: the ground beyond the end") << "open" << landXml("2000 90 2500 91") << 2
        << QStringLiteral("地面线（K2+000.000 至 K2+500.000）全在纵断面（K0+750.000 至 K1+250.000）之外，地面高程一栏为空。");
    QTest::newRow("open: the ground covers part") << "open" << landXml("1200 90 2500 91") << 2 << QString();
    QTest::newRow("import: the ground before the start") << "import" << QByteArray("0,90\n700,91\n") << 2
        << QStringLiteral("地面线（K0+000.000 至 K0+700.000）全在纵断面（K0+750.000 至 K1+250.000）之外，地面高程一栏为空。");
}

void TestProfileCommands::groundLinesTheProfileCannotUse()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QFETCH(int, groundPoints);
    QFETCH(QString, note);
    const QString path = folder_->filePath(command == "open" ? "job.xml" : "ground.csv");
    writeFileBytes(path, bytes);
    if (command == "open") {
        QVERIFY(doc_->openPath(path));
    } else {
        dialog_.answers << FakeFileDialog::Answer{path, {}};
        QVERIFY(doc_->importGround());
    }
    QCOMPARE(doc_->points().pointCount(), 3);
    QCOMPARE(int(doc_->ground().points().size()), groundPoints);
    QVERIFY(messages_.shown.isEmpty());
    QCOMPARE(messages_.notes, note.isEmpty() ? QStringList() : QStringList{note});
}

void TestProfileCommands::projectFileKeepsTheWholeJob()
{
    const QString groundCsv = folder_->filePath("ground.csv");
    writeFileBytes(groundCsv, "桩号,地面高程\n700,94\n1000,99.25\n1300,96\n");
    const QString featuresCsv = folder_->filePath("controls.csv");
    writeFileBytes(featuresCsv, "桩号,最低高程,最高高程,名称,类型,终点桩号,说明\n"
                                "K0+900,97.5,,跨线桥,桥梁,K0+960,净高 5 m\n"
                                "1100,,99,,涵洞,,1-4×2 m 盖板涵\n");
    dialog_.answers << FakeFileDialog::Answer{groundCsv, {}} << FakeFileDialog::Answer{featuresCsv, {}};
    QVERIFY(doc_->importGround());
    QVERIFY(doc_->importRouteFeatures());
    edit();
    talvenor::JobSettings settings;
    settings.designSpeed = 60;
    settings.stationInterval = 12.5;
    settings.earthwork = {10.5, 2, 0.75};
    settings.sheet.exaggeration = 5;
    settings.sheet.projectName = "示例公路";
    doc_->setSettings(settings);
    const auto points = doc_->document().job().points.vector();
    const talvenor::RouteFeatures features = doc_->features().features();
    QCOMPARE(features.size(), 2u);

    const QString path = folder_->filePath("job.xml");
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(doc_->saveAs());
    QVERIFY(!doc_->isModified());

    QVERIFY(doc_->newProfile({}));
    QVERIFY(doc_->ground().empty());
    QCOMPARE(doc_->features().featureCount(), 0);
    doc_->document().replaceJob(talvenor::Job{});
    QVERIFY(doc_->openPath(path));
    QCOMPARE(doc_->document().job().points.vector(), points);
    QCOMPARE(doc_->ground().points(), (std::vector<talvenor::GroundPoint>{{700, 94}, {1000, 99.25}, {1300, 96}}));
    QVERIFY(doc_->features().features() == features);
    QVERIFY(doc_->settings() == settings);
    QVERIFY(doc_->isProjectFile());
    QVERIFY(!doc_->isModified());
    QCOMPARE(doc_->undoStack().count(), 0);
}

// 保存 never writes a project file back without the ground line it had but
// that could not be read: it is refused until a ground line is imported; 另存为
// another file leaves the original as it was.
void TestProfileCommands::saveNeverDropsAnUnreadGroundLine()
{
    talvenor::Job job;
    job.points = kCrest;
    job.ground = talvenor::GroundLine({{750, 94}, {1000, 99}, {1250, 96}});
    QByteArray bytes = talvenor::writeProjectFile(job, QStringLiteral("job"));
    QVERIFY(bytes.contains("750 94 1000 99"));
    bytes.replace("750 94 1000 99", "750 94 700 99");  // a chainage out of order
    const QString path = folder_->filePath("job.xml");
    writeFileBytes(path, bytes);
    QVERIFY(doc_->openPath(path));
    QVERIFY(doc_->isProjectFile());
    QVERIFY(doc_->ground().empty());
    QCOMPARE(messages_.notes.size(), 1);
    edit();

    QVERIFY(!doc_->save());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY2(messages_.shown[0].contains(QStringLiteral("“job.xml”中的地面线无法读取，写出的项目文件将没有地面线。请先导入地面线，或另存为其他文件。")),
             qPrintable(messages_.shown[0]));
    QCOMPARE(fileBytes(path), bytes);
    QVERIFY(doc_->isModified());

    const QString other = folder_->filePath("other.xml");
    dialog_.answers << FakeFileDialog::Answer{other, {}};
    QVERIFY(doc_->saveAs());
    QCOMPARE(fileBytes(path), bytes);
    // Back to the original by 另存为: still refused.
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(!doc_->saveAs());
    QCOMPARE(fileBytes(path), bytes);

    const QString ground = folder_->filePath("ground.csv");
    writeFileBytes(ground, "750,94\n1250,96\n");
    dialog_.answers << FakeFileDialog::Answer{ground, {}} << FakeFileDialog::Answer{path, {}};
    QVERIFY(doc_->importGround());
    QVERIFY(doc_->saveAs());
    QCOMPARE(talvenor::readProjectFile(fileBytes(path)).project.ground.points().size(), std::size_t(2));
}

void TestProfileCommands::saveOfAJobOpenedFromAnotherFileAsksForAProject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("alignment CSV") << "road.csv" << QByteArray("750,95,0\r\n1000,100,10000\r\n1250,97.5,0\r\n");
    QTest::newRow("LandXML made elsewhere")
        << "road.xml" << talvenor::writeLandXml(buildValid(kCrest), QStringLiteral("road"));
}

// A file that is not a project file of this program is never written over by
// 保存: the job goes to a project file, and stays with it.
void TestProfileCommands::saveOfAJobOpenedFromAnotherFileAsksForAProject()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString original = folder_->filePath(name);
    writeFileBytes(original, bytes);
    QVERIFY(doc_->openPath(original));
    QVERIFY(!doc_->isProjectFile());
    QCOMPARE(doc_->displayName(), name);
    edit();
    const QString project = folder_->filePath("job.xml");
    dialog_.answers << FakeFileDialog::Answer{project, {}};
    QVERIFY(doc_->save());
    QCOMPARE(dialog_.asked, QStringList{"save"});
    QCOMPARE(dialog_.filters.last(), JobFileCommands::kProjectFilters);
    QCOMPARE(fileBytes(original), bytes);
    QCOMPARE(doc_->filePath(), project);
    QVERIFY(doc_->isProjectFile());

    doc_->points().setData(doc_->points().index(1, 1), "102");
    QVERIFY(doc_->save());  // now without asking
    QCOMPARE(dialog_.asked.size(), 1);
    QVERIFY(fileBytes(project).contains("1000 102"));
    QCOMPARE(fileBytes(original), bytes);
}

void TestProfileCommands::pointsExportLeavesTheJobAsItIs()
{
    edit();
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath("points"), {}};
    QVERIFY(doc_->exportPoints());
    QCOMPARE(dialog_.filters.last(), JobFileCommands::kPointsExportFilters);
    const QString exported = folder_->filePath("points.csv");
    QVERIFY(doc_->filePath().isEmpty());
    QVERIFY(doc_->isModified());
    auto expected = kCrest;
    expected[1].elevation = 101;
    prompt_.answers << Answer::Discard;
    QVERIFY(doc_->newProfile({}));
    QVERIFY(doc_->openPath(exported));
    QCOMPARE(doc_->document().job().points.vector(), expected);
}

void TestProfileCommands::routeFeaturesImportUndoAndExport()
{
    const QString path = folder_->filePath("controls.csv");
    writeFileBytes(path, "桩号,最低高程,最高高程,名称\nK0+800,96,,水位\n");
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(doc_->importRouteFeatures());
    QCOMPARE(doc_->features().featureCount(), 1);
    QCOMPARE(doc_->features().features()[0].station, 800.0);
    QCOMPARE(*doc_->features().features()[0].minElevation, 96.0);
    QVERIFY(doc_->isModified());
    doc_->undoStack().undo();
    QCOMPARE(doc_->features().featureCount(), 0);
    doc_->undoStack().redo();

    dialog_.answers << FakeFileDialog::Answer{folder_->filePath("out"), {}};
    QVERIFY(doc_->exportRouteFeatures());
    QCOMPARE(talvenor::loadRouteFeatures(folder_->filePath("out.csv")).features, doc_->features().features());

    writeFileBytes(path, "桩号,最低高程,最高高程,名称\nK0+800,99,96,倒置\n");  // min above max
    dialog_.answers << FakeFileDialog::Answer{path, {}};
    QVERIFY(!doc_->importRouteFeatures());
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown[0].contains(QDir::toNativeSeparators(path)));
    QCOMPARE(doc_->features().featureCount(), 1);
}

// A setting changed is an undo step like any edit, and saved with the job.
void TestProfileCommands::settingsAreAPartOfTheJob()
{
    QSignalSpy modification(&doc_->document(), &talvenor::JobDocument::modificationChanged);
    talvenor::JobSettings changed = doc_->settings();
    changed.earthwork.roadbedWidth = 8.5;
    doc_->setSettings(changed);
    QVERIFY(doc_->isModified());
    QCOMPARE(modification.count(), 1);
    doc_->undoStack().undo();
    QVERIFY(doc_->settings() == talvenor::JobSettings{});
    QVERIFY(!doc_->isModified());
    QCOMPARE(modification.count(), 2);
    doc_->undoStack().redo();
    QCOMPARE(doc_->settings().earthwork.roadbedWidth, 8.5);
    dialog_.answers << FakeFileDialog::Answer{folder_->filePath("s.xml"), {}};
    QVERIFY(doc_->saveAs());
    QVERIFY(!doc_->isModified());
    QCOMPARE(modification.count(), 4);
}

QTEST_MAIN(TestProfileCommands)
#include "tst_profile_commands.moc"
