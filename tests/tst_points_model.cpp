#include <QtTest>

#include <QUndoStack>

#include "support/job_fixture.h"
#include "ui/profile/points_model.h"

using talvenor::AlignmentPoint;
using talvenor::PointsModel;
using Mode = talvenor::PointsModel::PasteMode;
using Points = std::vector<AlignmentPoint>;

Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(talvenor::AlignmentPoint)
Q_DECLARE_METATYPE(talvenor::PointsModel::PasteMode)

namespace {

// A crest between two tangents: 2 % up, then 1 % down, R 10 000 m.
const Points kCrest{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};
// The crest, then a grade of 1 % up to K1+500.
const Points kFour{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}, {1500, 100, 0}};

// Points equal to within the rounding of a division or two.
bool closeTo(const Points& a, const Points& b)
{
    auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(y)); };
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!near(a[k].chainage, b[k].chainage) || !near(a[k].elevation, b[k].elevation) || !near(a[k].radius, b[k].radius))
            return false;
    return true;
}

QString describe(const Points& points)
{
    QStringList parts;
    for (const AlignmentPoint& p : points)
        parts << QStringLiteral("(%1, %2, %3)").arg(p.chainage, 0, 'g', 17).arg(p.elevation, 0, 'g', 17).arg(p.radius, 0, 'g', 17);
    return parts.join(' ');
}

}  // namespace

class TestPointsModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsStationsAndCurveFigures();
    void typedCellsReadAndUndo();
    void typingIntoTheLastRowAddsAPoint();
    void remarksAreTextKeptWithThePoint();
    void paste_data();
    void paste();
    void copyGivesWhatPasteTakes();
    void invalidCellsAreMarkedAndTheLastAlignmentKept();
    void insertedPointsLieOnTheGradeLine_data();
    void insertedPointsLieOnTheGradeLine();
    void removedRowsComeBackOnUndo();
    void typedFiguresMoveThePoints_data();
    void typedFiguresMoveThePoints();
    void typedFiguresThatCannotBeAreRefused_data();
    void typedFiguresThatCannotBeAreRefused();
    void liveEditIsOneUndoStepOrNone();
    void viewsAreToldOfEveryCellThatChanged_data();
    void viewsAreToldOfEveryCellThatChanged();

private:
    QString text(int row, int column) const { return model_->index(row, column).data().toString(); }
    bool set(int row, int column, const QString& value)
    {
        return model_->setData(model_->index(row, column), value);
    }

    std::unique_ptr<DocumentWithPoints> job_;
    PointsModel* model_ = nullptr;
    QUndoStack* undo_ = nullptr;
};

void TestPointsModel::init()
{
    job_ = std::make_unique<DocumentWithPoints>();
    model_ = &job_->model;
    undo_ = &job_->undo();
    job_->setPoints(kCrest);
}

void TestPointsModel::showsStationsAndCurveFigures()
{
    QCOMPARE(model_->rowCount(), 4);  // three points and the row for a new one
    QCOMPARE(text(1, PointsModel::Chainage), "K1+000.000");
    QCOMPARE(text(1, PointsModel::Elevation), "100.000");
    QCOMPARE(text(1, PointsModel::Radius), "10000");
    QCOMPARE(text(1, PointsModel::GradeIn), "2.000");
    QCOMPARE(text(1, PointsModel::GradeOut), "-1.000");
    QCOMPARE(text(1, PointsModel::Kind), "凸形");
    QCOMPARE(text(1, PointsModel::T), "150.000");
    QCOMPARE(text(1, PointsModel::L), "300.000");
    QCOMPARE(text(1, PointsModel::Bvc), "K0+850.000");
    QCOMPARE(text(1, PointsModel::Evc), "K1+150.000");
    QCOMPARE(text(0, PointsModel::T), "");  // the start point has no curve
    QCOMPARE(text(0, PointsModel::GradeLength), "250.000");
    QCOMPARE(text(2, PointsModel::GradeLength), "");  // the end has no grade after it
    QVERIFY(model_->flags(model_->index(1, PointsModel::Radius)) & Qt::ItemIsEditable);
    // Figures that follow from the others are read only; those typed as a
    // designer thinks (grade, length, T, E, L) are the subject of their own test.
    for (int column : {PointsModel::GradeIn, PointsModel::Kind, PointsModel::Bvc, PointsModel::Evc}) {
        QVERIFY(!(model_->flags(model_->index(1, column)) & Qt::ItemIsEditable));
        QVERIFY(!model_->setData(model_->index(1, column), "5"));
    }
    QVERIFY(!(model_->flags(model_->index(0, PointsModel::T)) & Qt::ItemIsEditable));
    QVERIFY(!model_->setData(model_->index(0, PointsModel::T), "5"));
}

void TestPointsModel::typedCellsReadAndUndo()
{
    QSignalSpy changed(&job_->document, &talvenor::JobDocument::solutionChanged);
    QVERIFY(set(1, PointsModel::Chainage, "k1+20"));
    QCOMPARE(text(1, PointsModel::Chainage), "K1+020.000");
    QVERIFY(set(1, PointsModel::Elevation, "１０１．５"));  // full-width, as a Chinese IME types it
    QCOMPARE(job_->points()->at(1), (AlignmentPoint{1020, 101.5, 10000}));
    QCOMPARE(undo_->count(), 2);
    QVERIFY(!set(1, PointsModel::Elevation, "１０１．５"));  // no change, no undo step
    QCOMPARE(undo_->count(), 2);
    QCOMPARE(changed.count(), 2);

    undo_->undo();
    undo_->undo();
    QCOMPARE(*job_->points(), kCrest);
    QCOMPARE(text(1, PointsModel::T), "150.000");
    undo_->redo();
    QCOMPARE(job_->points()->at(1).chainage, 1020.0);
    QCOMPARE(model_->index(1, PointsModel::Chainage).data(Qt::EditRole).toString(), "K1+020.000");
}

void TestPointsModel::remarksAreTextKeptWithThePoint()
{
    QCOMPARE(model_->headerData(PointsModel::Radius + 1, Qt::Horizontal).toString(), "备注");
    QVERIFY(model_->flags(model_->index(1, PointsModel::Remark)) & Qt::ItemIsEditable);
    QVERIFY(set(1, PointsModel::Remark, " 1-4×2 m 盖板涵，K1+000 "));
    QCOMPARE(job_->points()->at(1), (AlignmentPoint{1000, 100, 10000, "1-4×2 m 盖板涵，K1+000"}));
    QCOMPARE(text(1, PointsModel::Remark), "1-4×2 m 盖板涵，K1+000");  // text, never read as a figure
    QVERIFY(model_->alignment());
    QVERIFY(!model_->index(1, PointsModel::Remark).data(Qt::BackgroundRole).isValid());
    // A remark alone in the new-point row starts a point that still needs its figures.
    QVERIFY(set(3, PointsModel::Remark, "终点"));
    QCOMPARE(model_->pointCount(), 4);
    QVERIFY(!model_->alignment());
    undo_->undo();
    undo_->undo();
    QCOMPARE(*job_->points(), kCrest);
}

void TestPointsModel::typingIntoTheLastRowAddsAPoint()
{
    QVERIFY(set(3, PointsModel::Chainage, "1500"));
    QCOMPARE(model_->pointCount(), 4);
    QVERIFY(!model_->alignment());  // its elevation is still missing
    QVERIFY(set(3, PointsModel::Elevation, "95"));
    QVERIFY(model_->alignment());
    QCOMPARE(job_->points()->back(), (AlignmentPoint{1500, 95, 0}));
    undo_->undo();
    undo_->undo();
    QCOMPARE(model_->pointCount(), 3);
    QVERIFY(!set(3, PointsModel::Chainage, "  "));  // blank text adds nothing
    QCOMPARE(model_->pointCount(), 3);
}

void TestPointsModel::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Points>("expected");

    QTest::newRow("rows from a sheet replace points from the current cell")
        << "K0+760\t96\t0\r\n1000\t101\t8000\r\n" << 0 << 0 << Mode::Overwrite
        << Points{{760, 96, 0}, {1000, 101, 8000}, {1250, 97.5, 0}};
    QTest::newRow("a column pasted from the elevation column touches elevations only")
        << "94\n99\n" << 0 << 1 << Mode::Overwrite
        << Points{{750, 94, 0}, {1000, 99, 10000}, {1250, 97.5, 0}};
    QTest::newRow("rows past the end become new points")
        << "1250\t97.5\t0\n1600\t101\t0\n" << 2 << 0 << Mode::Overwrite
        << Points{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}, {1600, 101, 0}};
    QTest::newRow("pasting on the new-point row appends, header skipped")
        << "桩号\t高程\t半径\n1600\t101\n" << 3 << 0 << Mode::Overwrite
        << Points{{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}, {1600, 101, 0}};
    QTest::newRow("on a read-only figure rows start at the chainage")
        << "760\t96\n" << 0 << 6 << Mode::Overwrite
        << Points{{760, 96, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};
    QTest::newRow("insert puts rows before the given one, the fourth column the remark, more ignored")
        << "500\t90\t0\t 接线起点 \tcomment\n" << 0 << 2 << Mode::Insert
        << Points{{500, 90, 0, "接线起点"}, {750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};
}

void TestPointsModel::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(Mode, mode);
    QFETCH(Points, expected);

    model_->paste(clipboard, row, column, mode);
    QCOMPARE(*job_->points(), expected);
    QCOMPARE(undo_->count(), 1);  // one paste, one step
    undo_->undo();
    QCOMPARE(*job_->points(), kCrest);
}

void TestPointsModel::copyGivesWhatPasteTakes()
{
    job_->setPoints({{750.25, 95, 0, "起点"}, {1000, 100.125, 10000}, {1250, 97.5, 0}});
    QModelIndexList cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < PointsModel::kEditableColumns; ++c)
            cells << model_->index(r, c);
    const QString copied = model_->copyText(cells);
    QCOMPARE(copied, "K0+750.250\t95\t0\t起点\nK1+000.000\t100.125\t10000\t\n");

    undo_->clear();
    job_->setPoints(kCrest);
    model_->paste(copied, 0, 0, Mode::Overwrite);
    QCOMPARE(job_->points()->at(0), (AlignmentPoint{750.25, 95, 0, "起点"}));
    QCOMPARE(job_->points()->at(1), (AlignmentPoint{1000, 100.125, 10000}));
}

void TestPointsModel::invalidCellsAreMarkedAndTheLastAlignmentKept()
{
    const auto before = job_->document.solution()->shown;
    QVERIFY(before);
    QVERIFY(set(1, PointsModel::Elevation, "1OO"));  // letter O typed for zero
    const QModelIndex elevation = model_->index(1, PointsModel::Elevation);
    QCOMPARE(elevation.data().toString(), "1OO");  // shown as typed
    QVERIFY(elevation.data(Qt::BackgroundRole).isValid());
    QVERIFY(elevation.data(Qt::ToolTipRole).toString().contains("1OO"));
    QVERIFY(model_->problemText().contains("第 2 点"));
    QVERIFY(!model_->alignment());
    QCOMPARE(job_->document.solution()->shown, before);
    QCOMPARE(text(1, PointsModel::T), "");  // curve figures of points that are not valid are not shown

    // A chainage that reads but goes back is a problem the alignment check names.
    QVERIFY(set(1, PointsModel::Elevation, "100"));
    QVERIFY(set(2, PointsModel::Chainage, "900"));
    QVERIFY(!model_->alignment());
    // The point whose chainage goes back is marked, not the one before it.
    QVERIFY(model_->index(2, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->index(1, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->problemText().isEmpty());
    QCOMPARE(job_->document.solution()->shown->points(), kCrest);

    undo_->undo();
    QVERIFY(model_->alignment());
    QVERIFY(!model_->index(2, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
    QVERIFY(model_->problemText().isEmpty());
}

void TestPointsModel::insertedPointsLieOnTheGradeLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<AlignmentPoint>("expected");
    QTest::newRow("between two points, half way") << 1 << AlignmentPoint{875, 97.5, 0};
    QTest::newRow("before the start") << 0 << AlignmentPoint{650, 93, 0};
    QTest::newRow("after the end") << 3 << AlignmentPoint{1350, 96.5, 0};
}

void TestPointsModel::insertedPointsLieOnTheGradeLine()
{
    QFETCH(int, row);
    QFETCH(AlignmentPoint, expected);
    model_->insertPoint(row);
    QCOMPARE(model_->pointCount(), 4);
    QCOMPARE(job_->points()->at(row), expected);
    undo_->undo();
    QCOMPARE(*job_->points(), kCrest);
}

void TestPointsModel::removedRowsComeBackOnUndo()
{
    job_->setPoints({{0, 10, 0}, {100, 11, 0}, {200, 12, 0}, {300, 13, 0}, {400, 14, 0}});
    model_->removePoints({3, 1, 4});
    QCOMPARE(*job_->points(), (Points{{0, 10, 0}, {200, 12, 0}}));
    QCOMPARE(undo_->count(), 1);
    undo_->undo();
    QCOMPARE(model_->pointCount(), 5);
    QCOMPARE(job_->points()->at(3), (AlignmentPoint{300, 13, 0}));

    model_->clearCells({model_->index(0, PointsModel::Radius), model_->index(0, PointsModel::Elevation)});
    QCOMPARE(text(0, PointsModel::Elevation), "");
    QVERIFY(model_->index(0, PointsModel::Elevation).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->index(0, PointsModel::Radius).data(Qt::BackgroundRole).isValid());  // blank radius is 0
    undo_->undo();
    QCOMPARE(job_->points()->at(0), (AlignmentPoint{0, 10, 0}));
}

void TestPointsModel::typedFiguresMoveThePoints_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("laterFollow");
    QTest::addColumn<Points>("expected");
    // 3 % from K0+750 over 250 m: 2.5 m higher at K1+000; the later points
    // stay (the end keeps its station and elevation), the grade after K1+000
    // taking the change.
    QTest::newRow("grade out moves the next point")
        << 0 << int(PointsModel::GradeOut) << "3" << false
        << Points{{750, 95, 0}, {1000, 102.5, 10000}, {1250, 97.5, 0}, {1500, 100, 0}};
    // The same with 后续点随动: every later point 2.5 m up, later grades kept.
    QTest::newRow("grade out, later points following")
        << 0 << int(PointsModel::GradeOut) << "3" << true
        << Points{{750, 95, 0}, {1000, 102.5, 10000}, {1250, 100, 0}, {1500, 102.5, 0}};
    // -2 % from K1+000 over 250 m: K1+250 at 95.
    QTest::newRow("a falling grade")
        << 1 << int(PointsModel::GradeOut) << "-2" << false
        << Points{{750, 95, 0}, {1000, 100, 10000}, {1250, 95, 0}, {1500, 100, 0}};
    QTest::newRow("a falling grade, later points following")
        << 1 << int(PointsModel::GradeOut) << "-2" << true
        << Points{{750, 95, 0}, {1000, 100, 10000}, {1250, 95, 0}, {1500, 97.5, 0}};
    // 300 m at 2 %: K1+050 at 101 m; the later points stay.
    QTest::newRow("grade length moves the next point along its grade")
        << 0 << int(PointsModel::GradeLength) << "300" << false
        << Points{{750, 95, 0}, {1050, 101, 10000}, {1250, 97.5, 0}, {1500, 100, 0}};
    // With 后续点随动 later points 50 m on and 1 m up.
    QTest::newRow("grade length, later points following")
        << 0 << int(PointsModel::GradeLength) << "300" << true
        << Points{{750, 95, 0}, {1050, 101, 10000}, {1300, 98.5, 0}, {1550, 101, 0}};
    // Grades 2 % and -1 % at K1+000: |Δg| = 0.03; R = 4000 is a multiple of
    // the radius step (10 m), so rounding keeps it.
    const Points r4000{{750, 95, 0}, {1000, 100, 4000}, {1250, 97.5, 0}, {1500, 100, 0}};
    QTest::newRow("T gives R = 2T / |Δg|") << 1 << int(PointsModel::T) << "60" << false << r4000;
    QTest::newRow("E gives R = 8E / Δg²") << 1 << int(PointsModel::E) << "0.45" << false << r4000;
    QTest::newRow("E signed as the table shows it") << 1 << int(PointsModel::E) << "-0.45" << false << r4000;
    QTest::newRow("L gives R = L / |Δg|") << 1 << int(PointsModel::L) << "120" << false << r4000;
    QTest::newRow("full-width digits") << 1 << int(PointsModel::T) << "６０" << false << r4000;
    // T = 61: R = 122 / 0.03 = 4066.667, rounded to the 10 m step: 4070.
    QTest::newRow("a radius from T rounded to the step")
        << 1 << int(PointsModel::T) << "61" << false
        << Points{{750, 95, 0}, {1000, 100, 4070}, {1250, 97.5, 0}, {1500, 100, 0}};
}

void TestPointsModel::typedFiguresMoveThePoints()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, laterFollow);
    QFETCH(Points, expected);
    talvenor::Job job;
    job.points = kFour;
    job.settings.editing.laterPointsFollow = laterFollow;
    job_->document.replaceJob(std::move(job));
    QVERIFY(model_->flags(model_->index(row, column)) & Qt::ItemIsEditable);
    QVERIFY(set(row, column, typed));
    QVERIFY2(closeTo(*job_->points(), expected), qPrintable(describe(*job_->points())));
    QCOMPARE(undo_->count(), 1);
    // What the cell shows now is no change.
    QVERIFY(!set(row, column, model_->index(row, column).data(Qt::EditRole).toString()));
    QCOMPARE(undo_->count(), 1);
    undo_->undo();
    QCOMPARE(*job_->points(), kFour);
}

void TestPointsModel::typedFiguresThatCannotBeAreRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");  // empty: not offered at all
    QTest::newRow("T of the start point") << 0 << int(PointsModel::T) << "60" << "";
    QTest::newRow("grade out of the end point") << 3 << int(PointsModel::GradeOut) << "1" << "";
    QTest::newRow("grade length of the end point") << 3 << int(PointsModel::GradeLength) << "100" << "";
    QTest::newRow("T of nought") << 1 << int(PointsModel::T) << "0" << "须大于 0";
    QTest::newRow("a grade length that is negative") << 0 << int(PointsModel::GradeLength) << "-10" << "坡长须大于 0";
    QTest::newRow("a grade that does not read") << 0 << int(PointsModel::GradeOut) << "abc" << "无法识别的坡度“abc”";
    QTest::newRow("E of a point between equal grades") << 2 << int(PointsModel::E) << "1" << "两侧坡度相同";
}

void TestPointsModel::typedFiguresThatCannotBeAreRefused()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    // Point 3 lies between equal grades of -1 %.
    job_->setPoints({{750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}, {1500, 95, 0}});
    const Points before = *job_->points();
    QSignalSpy refused(model_, &PointsModel::editRefused);
    QCOMPARE(bool(model_->flags(model_->index(row, column)) & Qt::ItemIsEditable), !reason.isEmpty());
    QVERIFY(!set(row, column, typed));
    QCOMPARE(refused.count(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty())
        QVERIFY2(refused.front().front().toString().contains(reason), qPrintable(refused.front().front().toString()));
    QCOMPARE(*job_->points(), before);
    QCOMPARE(undo_->count(), 0);

    // Points with a problem offer none of these figures.
    QVERIFY(set(2, PointsModel::Chainage, "abc"));
    QVERIFY(!(model_->flags(model_->index(0, PointsModel::GradeOut)) & Qt::ItemIsEditable));
}

void TestPointsModel::liveEditIsOneUndoStepOrNone()
{
    QSignalSpy changed(&job_->document, &talvenor::JobDocument::solutionChanged);
    QSignalSpy cancelled(&job_->document, &talvenor::JobDocument::liveEditCancelled);
    Points moved = kCrest;
    job_->document.beginLiveEdit();
    for (double chainage : {1010.0, 1020.0, 1030.0}) {
        moved[1].chainage = chainage;
        job_->document.tryLive(moved);
        QCOMPARE(*job_->points(), moved);
    }
    QCOMPARE(changed.count(), 3);
    QCOMPARE(undo_->count(), 0);
    QVERIFY(job_->document.endLiveEdit("拖动"));
    QCOMPARE(undo_->count(), 1);
    QCOMPARE(undo_->undoText(), "拖动");
    undo_->undo();
    QCOMPARE(*job_->points(), kCrest);
    undo_->redo();
    QCOMPARE(*job_->points(), moved);

    // Put back: no step. Nothing changed: no step.
    job_->document.beginLiveEdit();
    job_->document.tryLive(kCrest);
    job_->document.cancelLiveEdit();
    QCOMPARE(*job_->points(), moved);
    job_->document.beginLiveEdit();
    QVERIFY(!job_->document.endLiveEdit("拖动"));
    QCOMPARE(undo_->count(), 1);
    QCOMPARE(cancelled.count(), 1);

    // An undo while a live edit shows puts it back first, then undoes.
    job_->document.beginLiveEdit();
    Points further = moved;
    further[1].elevation = 103;
    job_->document.tryLive(further);
    undo_->undo();
    QVERIFY(!job_->document.isLiveEditing());
    QCOMPARE(cancelled.count(), 2);
    QCOMPARE(*job_->points(), kCrest);
    QVERIFY(!job_->document.endLiveEdit("拖动"));
    QCOMPARE(undo_->count(), 1);
}

// Eight points, grades of +2 % and -2 % by turns, curves of R 3000 m
// (T 60 m) at the six inside.
Points rolling()
{
    Points points;
    for (int k = 0; k < 8; ++k)
        points.push_back({200.0 * k, k % 2 ? 104.0 : 100.0, k == 0 || k == 7 ? 0.0 : 3000.0});
    return points;
}

void TestPointsModel::viewsAreToldOfEveryCellThatChanged_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("staysValid");
    QTest::newRow("an elevation inside") << 4 << int(PointsModel::Elevation) << "101" << true;
    QTest::newRow("a chainage inside") << 3 << int(PointsModel::Chainage) << "610" << true;
    QTest::newRow("a radius") << 5 << int(PointsModel::Radius) << "2000" << true;
    QTest::newRow("the first point") << 0 << int(PointsModel::Elevation) << "99" << true;
    QTest::newRow("the last point") << 7 << int(PointsModel::Elevation) << "102" << true;
    QTest::newRow("curves made to overlap") << 3 << int(PointsModel::Radius) << "9000" << false;
    QTest::newRow("a cell that cannot be read") << 2 << int(PointsModel::Elevation) << "abc" << false;
}

// Whatever an edit changes (figures, kinds, marks, tips), the views are told
// of those cells; an edit that keeps the profile valid tells them of the
// rows about it only.
void TestPointsModel::viewsAreToldOfEveryCellThatChanged()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, staysValid);
    job_->setPoints(rolling());
    QVERIFY(model_->alignment());
    const int roles[] = {Qt::DisplayRole, Qt::ToolTipRole, Qt::BackgroundRole};
    auto cells = [&] {
        QStringList all;
        for (int r = 0; r < model_->rowCount(); ++r)
            for (int c = 0; c < model_->columnCount(); ++c)
                for (int role : roles)
                    all << model_->index(r, c).data(role).toString() + QVariant(model_->index(r, c).data(role)).typeName();
        return all;
    };
    const QStringList before = cells();
    QSignalSpy told(model_, &QAbstractItemModel::dataChanged);
    QVERIFY(set(row, column, typed));
    const QStringList after = cells();
    QCOMPARE(after.size(), before.size());
    int firstTold = model_->rowCount(), lastTold = -1;
    for (const QList<QVariant>& signal : told) {
        firstTold = std::min(firstTold, signal[0].toModelIndex().row());
        lastTold = std::max(lastTold, signal[1].toModelIndex().row());
    }
    const int perRow = model_->columnCount() * int(std::size(roles));
    for (int i = 0; i < after.size(); ++i) {
        if (after[i] == before[i])
            continue;
        const int r = i / perRow, c = i % perRow / int(std::size(roles));
        const bool isTold = std::any_of(told.begin(), told.end(), [&](const QList<QVariant>& signal) {
            const QModelIndex top = signal[0].toModelIndex(), bottom = signal[1].toModelIndex();
            return top.row() <= r && r <= bottom.row() && top.column() <= c && c <= bottom.column();
        });
        QVERIFY2(isTold, qPrintable(QStringLiteral("row %1, column %2 changed untold").arg(r + 1).arg(c + 1)));
    }
    QCOMPARE(bool(model_->alignment()), staysValid);
    if (staysValid) {
        QVERIFY2(firstTold >= row - 2 && lastTold <= row + 1,
                 qPrintable(QStringLiteral("rows %1 to %2 told").arg(firstTold + 1).arg(lastTold + 1)));
    }
}

QTEST_MAIN(TestPointsModel)
#include "tst_points_model.moc"
