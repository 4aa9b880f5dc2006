#include <QtTest>

#include <QUndoStack>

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

}  // namespace

class TestPointsModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsStationsAndCurveFigures();
    void typedCellsReadAndUndo();
    void typingIntoTheLastRowAddsAPoint();
    void paste_data();
    void paste();
    void copyGivesWhatPasteTakes();
    void invalidCellsAreMarkedAndTheLastAlignmentKept();
    void insertedPointsLieOnTheGradeLine_data();
    void insertedPointsLieOnTheGradeLine();
    void removedRowsComeBackOnUndo();

private:
    QString text(int row, int column) const { return model_->index(row, column).data().toString(); }
    bool set(int row, int column, const QString& value)
    {
        return model_->setData(model_->index(row, column), value);
    }

    std::unique_ptr<QUndoStack> undo_;
    std::unique_ptr<PointsModel> model_;
};

void TestPointsModel::init()
{
    model_.reset();
    undo_ = std::make_unique<QUndoStack>();
    model_ = std::make_unique<PointsModel>(*undo_);
    model_->setPoints(kCrest);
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
    QVERIFY(model_->flags(model_->index(1, PointsModel::Radius)) & Qt::ItemIsEditable);
    QVERIFY(!(model_->flags(model_->index(1, PointsModel::T)) & Qt::ItemIsEditable));
    QVERIFY(!model_->setData(model_->index(1, PointsModel::T), "5"));
}

void TestPointsModel::typedCellsReadAndUndo()
{
    QSignalSpy changed(model_.get(), &PointsModel::pointsChanged);
    QVERIFY(set(1, PointsModel::Chainage, "k1+20"));
    QCOMPARE(text(1, PointsModel::Chainage), "K1+020.000");
    QVERIFY(set(1, PointsModel::Elevation, "１０１．５"));  // full-width, as a Chinese IME types it
    QCOMPARE(model_->points()->at(1), (AlignmentPoint{1020, 101.5, 10000}));
    QCOMPARE(undo_->count(), 2);
    QVERIFY(!set(1, PointsModel::Elevation, "１０１．５"));  // no change, no undo step
    QCOMPARE(undo_->count(), 2);
    QCOMPARE(changed.count(), 2);

    undo_->undo();
    undo_->undo();
    QCOMPARE(*model_->points(), kCrest);
    QCOMPARE(text(1, PointsModel::T), "150.000");
    undo_->redo();
    QCOMPARE(model_->points()->at(1).chainage, 1020.0);
    QCOMPARE(model_->index(1, PointsModel::Chainage).data(Qt::EditRole).toString(), "K1+020.000");
}

void TestPointsModel::typingIntoTheLastRowAddsAPoint()
{
    QVERIFY(set(3, PointsModel::Chainage, "1500"));
    QCOMPARE(model_->pointCount(), 4);
    QVERIFY(!model_->alignment());  // its elevation is still missing
    QVERIFY(set(3, PointsModel::Elevation, "95"));
    QVERIFY(model_->alignment());
    QCOMPARE(model_->points()->back(), (AlignmentPoint{1500, 95, 0}));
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
    QTest::newRow("insert puts rows before the given one, extra columns ignored")
        << "500\t90\t0\tK0+500.000\tcomment\n" << 0 << 2 << Mode::Insert
        << Points{{500, 90, 0}, {750, 95, 0}, {1000, 100, 10000}, {1250, 97.5, 0}};
}

void TestPointsModel::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(Mode, mode);
    QFETCH(Points, expected);

    model_->paste(clipboard, row, column, mode);
    QCOMPARE(*model_->points(), expected);
    QCOMPARE(undo_->count(), 1);  // one paste, one step
    undo_->undo();
    QCOMPARE(*model_->points(), kCrest);
}

void TestPointsModel::copyGivesWhatPasteTakes()
{
    model_->setPoints({{750.25, 95, 0}, {1000, 100.125, 10000}, {1250, 97.5, 0}});
    QModelIndexList cells;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < PointsModel::kEditableColumns; ++c)
            cells << model_->index(r, c);
    const QString copied = model_->copyText(cells);
    QCOMPARE(copied, "K0+750.250\t95\t0\nK1+000.000\t100.125\t10000\n");

    undo_->clear();
    model_->setPoints(kCrest);
    model_->paste(copied, 0, 0, Mode::Overwrite);
    QCOMPARE(model_->points()->at(0), (AlignmentPoint{750.25, 95, 0}));
    QCOMPARE(model_->points()->at(1), (AlignmentPoint{1000, 100.125, 10000}));
}

void TestPointsModel::invalidCellsAreMarkedAndTheLastAlignmentKept()
{
    const auto before = model_->lastValidAlignment();
    QVERIFY(before);
    QVERIFY(set(1, PointsModel::Elevation, "1OO"));  // letter O typed for zero
    const QModelIndex elevation = model_->index(1, PointsModel::Elevation);
    QCOMPARE(elevation.data().toString(), "1OO");  // shown as typed
    QVERIFY(elevation.data(Qt::BackgroundRole).isValid());
    QVERIFY(elevation.data(Qt::ToolTipRole).toString().contains("1OO"));
    QVERIFY(model_->problemText().contains("第 2 点"));
    QVERIFY(!model_->alignment());
    QCOMPARE(model_->lastValidAlignment(), before);
    QCOMPARE(text(1, PointsModel::T), "");  // curve figures of points that are not valid are not shown

    // A chainage that reads but goes back is a problem the alignment check names.
    QVERIFY(set(1, PointsModel::Elevation, "100"));
    QVERIFY(set(2, PointsModel::Chainage, "900"));
    QVERIFY(!model_->alignment());
    // The point whose chainage goes back is marked, not the one before it.
    QVERIFY(model_->index(2, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->index(1, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->problemText().isEmpty());
    QCOMPARE(model_->lastValidAlignment()->points(), kCrest);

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
    QCOMPARE(model_->points()->at(row), expected);
    undo_->undo();
    QCOMPARE(*model_->points(), kCrest);
}

void TestPointsModel::removedRowsComeBackOnUndo()
{
    model_->setPoints({{0, 10, 0}, {100, 11, 0}, {200, 12, 0}, {300, 13, 0}, {400, 14, 0}});
    model_->removePoints({3, 1, 4});
    QCOMPARE(*model_->points(), (Points{{0, 10, 0}, {200, 12, 0}}));
    QCOMPARE(undo_->count(), 1);
    undo_->undo();
    QCOMPARE(model_->pointCount(), 5);
    QCOMPARE(model_->points()->at(3), (AlignmentPoint{300, 13, 0}));

    model_->clearCells({model_->index(0, PointsModel::Radius), model_->index(0, PointsModel::Elevation)});
    QCOMPARE(text(0, PointsModel::Elevation), "");
    QVERIFY(model_->index(0, PointsModel::Elevation).data(Qt::BackgroundRole).isValid());
    QVERIFY(!model_->index(0, PointsModel::Radius).data(Qt::BackgroundRole).isValid());  // blank radius is 0
    undo_->undo();
    QCOMPARE(model_->points()->at(0), (AlignmentPoint{0, 10, 0}));
}

QTEST_MAIN(TestPointsModel)
#include "tst_points_model.moc"
