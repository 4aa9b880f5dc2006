#include <QtTest>

#include <QUndoStack>

#include "ui/profile/points_model.h"
#include "ui/profile/station_rows_update.h"
#include "ui/profile/station_table_model.h"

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
    void stationRowsFormattedOnDemand();
    void stationRowsAfterAnEditMatchTheWholeTable_data();
    void stationRowsAfterAnEditMatchTheWholeTable();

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
    QVERIFY(model_->index(2, PointsModel::Chainage).data(Qt::BackgroundRole).isValid()
            || model_->index(1, PointsModel::Chainage).data(Qt::BackgroundRole).isValid());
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

void TestPointsModel::stationRowsFormattedOnDemand()
{
    // -1 % then +1 % through K1+100 at 99 m, R = 5000 m: a sag from K1+050 to K1+150.
    const auto alignment = std::make_shared<const talvenor::VerticalAlignment>(
        std::get<talvenor::VerticalAlignment>(talvenor::VerticalAlignment::build({{1000, 100, 0}, {1100, 99, 5000},
                                                                                   {1200, 100, 0}})));
    const auto rows = talvenor::buildStationTable(*alignment, {1040.0, 1080.0, 40.0});
    QCOMPARE(rows.size(), std::size_t(3));  // K1+040, the curve start, K1+080
    talvenor::StationTableModel stations;
    stations.setRows(rows, std::make_shared<const talvenor::ProfileFigures>(alignment, talvenor::GroundLine()));
    QCOMPARE(stations.columnCount(), 7);
    QCOMPARE(stations.headerData(0, Qt::Horizontal).toString(), "桩号");
    // At K1+080, 30 m into the curve: slope -1 % + 30 / 5000 = -0.4 %, tangent
    // 100 - 0.8, ordinate (50 - 20)^2 / 10000.
    const QStringList expected{"K1+080.000", "1080.000", "-0.400", "99.200", "0.090", "99.290", ""};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(stations.index(2, c).data().toString(), expected[c]);
    QCOMPARE(stations.index(1, 6).data().toString(), "竖曲线起点");

    // Ground from 98 m at K1+000 to 100 m at K1+200.
    stations.setRows(rows, std::make_shared<const talvenor::ProfileFigures>(
                               alignment, talvenor::GroundLine({{1000, 98}, {1200, 100}})));
    QCOMPARE(stations.columnCount(), 10);
    QCOMPARE(stations.index(2, 6).data().toString(), "98.800");
    QCOMPARE(stations.index(2, 7).data().toString(), "0.490");  // fill: design above ground
    QCOMPARE(stations.index(2, 8).data().toString(), "");       // no cut
    QCOMPARE(stations.index(1, 9).data().toString(), "竖曲线起点");
    QCOMPARE(stations.table().rows.size(), std::size_t(3));
    stations.setRows(rows, nullptr);
    QCOMPARE(stations.rowCount(), 0);
}

void TestPointsModel::stationRowsAfterAnEditMatchTheWholeTable_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<AlignmentPoint>("edited");
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("partial");
    // Points 400 m apart, grades of about 2 %, R 4000 m: T about 80 m.
    QTest::newRow("elevation") << 4 << AlignmentPoint{1600, 41, 4000} << 20.0 << true;
    QTest::newRow("chainage moved, high point moves") << 4 << AlignmentPoint{1650, 48, 4000} << 20.0 << true;
    QTest::newRow("curve taken away") << 3 << AlignmentPoint{1200, 32, 0} << 1.0 << true;
    QTest::newRow("odd interval") << 5 << AlignmentPoint{2000, 38, 9000} << 7.3 << true;
    QTest::newRow("next to the start: whole table") << 1 << AlignmentPoint{400, 45, 4000} << 20.0 << false;
}

void TestPointsModel::stationRowsAfterAnEditMatchTheWholeTable()
{
    QFETCH(int, point);
    QFETCH(AlignmentPoint, edited);
    QFETCH(double, interval);
    QFETCH(bool, partial);
    Points points;
    for (int k = 0; k < 9; ++k)
        points.push_back({k * 400.0, k % 2 ? 40.0 : 32.0, k == 0 || k == 8 ? 0.0 : 4000.0});
    const auto before = std::get<talvenor::VerticalAlignment>(talvenor::VerticalAlignment::build(points));
    points[point] = edited;
    const auto after = std::get<talvenor::VerticalAlignment>(talvenor::VerticalAlignment::build(points));
    const talvenor::GroundLine ground({{-10, 30}, {1000, 45}, {3300, 35}});
    talvenor::StationTableOptions options;
    options.interval = interval;

    auto rows = talvenor::buildStationTable(before, options, &ground);
    const auto whole = talvenor::buildStationTable(after, options, &ground);
    const auto splice = talvenor::stationRowsAfterEdit(rows, before, after, options, &ground);
    QCOMPARE(splice.has_value(), partial);
    if (!splice)
        return;
    QVERIFY(splice->removeCount < static_cast<int>(rows.size()) / 2);  // only a stretch is computed
    rows.erase(rows.begin() + splice->first, rows.begin() + splice->first + splice->removeCount);
    rows.insert(rows.begin() + splice->first, splice->rows.begin(), splice->rows.end());
    QCOMPARE(rows.size(), whole.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QCOMPARE(rows[k].chainage, whole[k].chainage);
        QCOMPARE(rows[k].features, whole[k].features);
        QVERIFY(rows[k].designElevation == whole[k].designElevation);  // bit for bit
        QVERIFY(rows[k].grade == whole[k].grade);
        QCOMPARE(rows[k].ground, whole[k].ground);
    }
}

QTEST_MAIN(TestPointsModel)
#include "tst_points_model.moc"
