// 自动拉坡 in the profile window: the dialog's refusals, a proposal shown
// beside the design and taken as one undo step or discarded, a stretch
// optimised with the rest kept.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>

#include "calc/design_check.h"
#include "support/fake_dialogs.h"
#include "support/private_settings.h"
#include "ui/profile/earthwork_tab.h"
#include "ui/profile/grade_line_dialog.h"
#include "ui/profile/mass_haul_view.h"
#include "ui/profile/profile_tables.h"
#include "ui/profile/grade_line_proposer.h"
#include "ui/profile/job_document.h"
#include "ui/profile/profile_window.h"

using namespace talvenor;

namespace {

// A straight line at 100 m over a hump 6 m high between K0+500 and K1+500.
Job humpJob()
{
    Job job;
    job.points = std::vector<AlignmentPoint>{{0, 100, 0}, {2000, 100, 0}};
    std::vector<GroundPoint> ground;
    for (double x = 0; x <= 2000; x += 20) {
        const double u = (x - 500) / 1000;
        ground.push_back({x, 100 + (u > 0 && u < 1 ? 6 * std::sin(M_PI * u) : 0)});
    }
    job.ground = GroundLine(ground);
    return job;
}

}  // namespace

class TestGradeLineWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theDialogRefusesWhatCannotBe_data();
    void theDialogRefusesWhatCannotBe();
    void aProposalIsAcceptedAsOneStepOrDiscarded();
    void aStretchIsOptimisedAndTheRestKept();
    void noGroundLineIsSaid();
    void theMassHaulIsShownAndItsTableExported();

private:
    bool runToEnd(const GradeLineOptions& options)
    {
        QSignalSpy finished(&window_->gradeLine(), &GradeLineProposer::finished);
        window_->gradeLine().run(options);
        if (finished.isEmpty() && !finished.wait(120000))
            return false;
        return finished.front().front().toBool();
    }

    PrivateSettings settings_;
    FakeFileDialog dialog_;
    FakeSaveChangesPrompt prompt_;
    FakeMessageBox messages_;
    std::unique_ptr<ProfileWindow> window_;
};

void TestGradeLineWindow::init()
{
    settings_.clear();
    messages_ = {};
    window_ = std::make_unique<ProfileWindow>(&dialog_, &prompt_, &messages_);
    window_->document().replaceJob(humpJob());
    window_->show();
}

void TestGradeLineWindow::cleanup()
{
    if (window_)
        window_->document().undoStack().setClean();
    window_.reset();
}

void TestGradeLineWindow::theDialogRefusesWhatCannotBe_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a price that is no number") << "cut" << "abc" << "挖方单价“abc”不是数字";
    QTest::newRow("a factor off its range") << "cutPerFill" << "3" << "土方换算系数";
    QTest::newRow("a grade step of nothing") << "gradeStep" << "0" << "纵坡步长 0 应在 0.001 至 1 之间";
    QTest::newRow("a start beyond the line") << "from" << "K2+500" << "起点桩号：K2+500.000 不在纵断面";
    QTest::newRow("a start that is no station") << "from" << "K1-200" << "起点桩号“K1-200”";
    QTest::newRow("an end before the start") << "to" << "K0+100" << "终点桩号须大于起点桩号";
}

void TestGradeLineWindow::theDialogRefusesWhatCannotBe()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    GradeLineDialog* dialog = window_->openGradeLineDialog();
    dialog->findChild<QRadioButton*>("between")->setChecked(true);
    dialog->findChild<QLineEdit*>("from")->setText("K0+300");
    dialog->findChild<QLineEdit*>("to")->setText("K1+700");
    const QString right = dialog->findChild<QLineEdit*>(field)->text();
    dialog->findChild<QLineEdit*>(field)->setText(typed);
    dialog->accept();
    QVERIFY(dialog->isVisible());
    const QString shown = dialog->findChild<QLabel*>("problem")->text();
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    // Put right, it is taken.
    dialog->findChild<QLineEdit*>(field)->setText(right);
    dialog->accept();
    QVERIFY(!dialog->isVisible());
    window_->gradeLine().discard();
}

void TestGradeLineWindow::aProposalIsAcceptedAsOneStepOrDiscarded()
{
    const std::vector<AlignmentPoint> before = window_->document().job().points.vector();
    QUndoStack& undo = window_->document().undoStack();
    const int steps = undo.count();
    QVERIFY(runToEnd(GradeLineOptions{}));
    QWidget* bar = window_->findChild<QWidget*>("gradeLineProposal");
    QVERIFY(bar->isVisible());
    const QString summary = window_->findChild<QLabel*>("gradeLineSummary")->text();
    QVERIFY2(summary.contains("方案：造价") && summary.contains("现设计：造价") && summary.contains("下界"),
             qPrintable(summary));

    // Discarded: nothing changes.
    window_->gradeLine().discard();
    QVERIFY(!bar->isVisible());
    QVERIFY(window_->document().job().points.vector() == before);
    QCOMPARE(undo.count(), steps);

    QVERIFY(runToEnd(GradeLineOptions{}));
    const std::vector<AlignmentPoint> proposed = *window_->gradeLine().proposedPoints();
    window_->findChild<QPushButton*>("acceptProposal")->click();
    QVERIFY(!bar->isVisible());
    QVERIFY(window_->document().job().points.vector() == proposed);
    QCOMPARE(undo.count(), steps + 1);
    QCOMPARE(undo.text(undo.count() - 1), QStringLiteral("自动拉坡"));
    // The line taken breaks no limit of the check at the job's speed.
    const auto solution = window_->document().solution();
    for (const DesignFinding& f : solution->findings)
        QVERIFY2(f.severity != FindingSeverity::BreaksLimit, f.message.c_str());
    undo.undo();
    QVERIFY(window_->document().job().points.vector() == before);
}

void TestGradeLineWindow::aStretchIsOptimisedAndTheRestKept()
{
    Job job = humpJob();
    job.points = std::vector<AlignmentPoint>{{0, 100, 0}, {300, 100, 0}, {1700, 100, 0}, {2000, 100, 0}};
    RouteFeature beyond;  // beyond the stretch: none of its proposal's concern
    beyond.station = 1800;
    beyond.maxElevation = 101;
    job.features = {beyond};
    window_->document().replaceJob(job);
    GradeLineOptions options;
    options.from = 400;
    options.to = 1600;
    QVERIFY(runToEnd(options));
    const std::vector<AlignmentPoint> p = *window_->gradeLine().proposedPoints();
    // The points outside the stretch as they were; the proposal's ends on
    // the design line as it was there (level at 100 m).
    QCOMPARE(p.front().chainage, 0.0);
    QCOMPARE(p[1].chainage, 300.0);
    QCOMPARE(p[2].chainage, 400.0);
    QCOMPARE(p[2].elevation, 100.0);
    QCOMPARE(p[p.size() - 3].chainage, 1600.0);
    QCOMPARE(p[p.size() - 3].elevation, 100.0);
    QCOMPARE(p[p.size() - 2].chainage, 1700.0);
    QCOMPARE(p.back().chainage, 2000.0);
    // The line rises over the hump.
    bool rises = false;
    for (const AlignmentPoint& point : p)
        rises = rises || point.elevation > 101;
    QVERIFY(rises);
}

void TestGradeLineWindow::noGroundLineIsSaid()
{
    Job job = humpJob();
    job.ground = GroundLine();
    window_->document().replaceJob(job);
    QVERIFY(!runToEnd(GradeLineOptions{}));
    QCOMPARE(messages_.shown.size(), 1);
    QVERIFY(messages_.shown.front().contains("没有地面线"));
}

// A line 1 m above level ground over 200 m: every interval of 20 m is fill
// only, by hand 20 × (B h + m h²) = 20 × (12 × 1 + 1.5 × 1²) = 270 m³, all
// borrowed; the mass curve falls by 270 × 1.16 = 313.2 m³ of cut an
// interval, and nothing is hauled.
void TestGradeLineWindow::theMassHaulIsShownAndItsTableExported()
{
    Job job;
    job.points = std::vector<AlignmentPoint>{{0, 101, 0}, {200, 101, 0}};
    job.ground = GroundLine({{0, 100}, {200, 100}});
    window_->document().replaceJob(job);
    EarthworkTab& tab = window_->tables().earthworkTab();
    tab.massHaulButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(tab.exportQuantitiesButton()->isEnabled(), 60000);
    const MassHaulDiagram& d = *tab.massHaulView()->current();
    QCOMPARE(d.chainage.size(), std::size_t(11));
    for (std::size_t k = 0; k < d.chainage.size(); ++k)
        QVERIFY2(std::fabs(d.ordinate[k] + 313.2 * double(k)) < 1e-6, qPrintable(QString::number(d.ordinate[k])));
    QCOMPARE(d.haul, 0.0);
    QVERIFY(tab.massHaulView()->caption().contains("运量 0.000 m³·km"));

    QTemporaryDir dir;
    dialog_.answers << FakeFileDialog::Answer{dir.filePath("土石方数量表.csv")};
    tab.exportQuantitiesButton()->click();
    QFile file(dir.filePath("土石方数量表.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("借方") && text.contains("2700.000"), qPrintable(text));
}

QTEST_MAIN(TestGradeLineWindow)
#include "tst_grade_line_window.moc"
