#include <QtTest>

#include <QUndoStack>

#include "ui/profile/job_document.h"
#include "ui/profile/route_features_model.h"

using talvenor::RouteFeature;
using talvenor::RouteFeatures;
using talvenor::RouteFeaturesModel;
using talvenor::RouteFeatureType;

class TestRouteFeaturesModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aFeatureIsTypedAndUndone();
    void valuesThatCannotBeAreRefused_data();
    void valuesThatCannotBeAreRefused();
    void aFeatureIsFixedByItsBox();
    void removedAndReplacedFeaturesComeBackOnUndo();
    void findingsMarkTheirFeatures();

private:
    bool set(int row, int column, const QString& value) { return model_->setData(model_->index(row, column), value); }
    QString text(int row, int column) const { return model_->index(row, column).data().toString(); }

    // A new job of these features (and points), outside the undo history.
    void setFeatures(RouteFeatures features, std::vector<talvenor::AlignmentPoint> points = {})
    {
        talvenor::Job job;
        job.points = std::move(points);
        job.features = std::move(features);
        document_->replaceJob(std::move(job));
    }

    std::unique_ptr<talvenor::JobDocument> document_;
    std::unique_ptr<RouteFeaturesModel> model_;
    QUndoStack* undo_ = nullptr;
};

void TestRouteFeaturesModel::init()
{
    model_.reset();
    document_ = std::make_unique<talvenor::JobDocument>();
    undo_ = &document_->undoStack();
    model_ = std::make_unique<RouteFeaturesModel>(*document_);
    connect(document_.get(), &talvenor::JobDocument::solutionChanged, model_.get(), &RouteFeaturesModel::showSolution);
}

void TestRouteFeaturesModel::aFeatureIsTypedAndUndone()
{
    QCOMPARE(model_->rowCount(), 1);  // the row for a new feature
    QCOMPARE(model_->headerData(0, Qt::Horizontal).toString(), "类型");
    QCOMPARE(model_->headerData(6, Qt::Horizontal).toString(), "说明");
    QSignalSpy changed(document_.get(), &talvenor::JobDocument::solutionChanged);
    QVERIFY(set(0, RouteFeaturesModel::Station, "K1+200"));
    QCOMPARE(model_->rowCount(), 2);
    QVERIFY(set(0, RouteFeaturesModel::Type, "桥梁"));
    QVERIFY(set(0, RouteFeaturesModel::EndStation, "１２６０"));  // full-width, as typed in Chinese
    QVERIFY(set(0, RouteFeaturesModel::Name, " 跨河桥 "));
    QVERIFY(set(0, RouteFeaturesModel::MinElevation, "103.5"));
    QVERIFY(set(0, RouteFeaturesModel::Note, "3×20 m 简支梁"));
    RouteFeature expected;
    expected.type = RouteFeatureType::Bridge;
    expected.station = 1200;
    expected.endStation = 1260;
    expected.name = "跨河桥";
    expected.minElevation = 103.5;
    expected.note = "3×20 m 简支梁";
    QCOMPARE(model_->featureCount(), 1);
    QVERIFY(model_->features()[0] == expected);
    QCOMPARE(text(0, RouteFeaturesModel::Station), "K1+200.000");
    QCOMPARE(text(0, RouteFeaturesModel::EndStation), "K1+260.000");
    QCOMPARE(text(0, RouteFeaturesModel::MinElevation), "103.500");
    QCOMPARE(text(0, RouteFeaturesModel::MaxElevation), "");
    QCOMPARE(model_->index(0, RouteFeaturesModel::Station).data(Qt::EditRole).toString(), "K1+200.000");
    QCOMPARE(undo_->count(), 6);
    QCOMPARE(changed.count(), 6);
    // The same value again is no change.
    QVERIFY(!set(0, RouteFeaturesModel::Name, "跨河桥"));
    QCOMPARE(undo_->count(), 6);
    // Emptied, the limit goes.
    QVERIFY(set(0, RouteFeaturesModel::MinElevation, ""));
    QVERIFY(!model_->features()[0].minElevation);

    undo_->undo();
    QCOMPARE(*model_->features()[0].minElevation, 103.5);
    undo_->setIndex(1);
    QCOMPARE(model_->featureCount(), 1);
    RouteFeature first;  // a control at the station typed, nothing else
    first.station = 1200;
    QVERIFY(model_->features()[0] == first);
    undo_->setIndex(0);
    QCOMPARE(model_->featureCount(), 0);
    undo_->setIndex(6);
    QVERIFY(model_->features()[0] == expected);
}

void TestRouteFeaturesModel::valuesThatCannotBeAreRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a station that does not read") << 0 << int(RouteFeaturesModel::Station) << "K1+2OO" << "无法识别的桩号";
    QTest::newRow("no station") << 0 << int(RouteFeaturesModel::Station) << " " << "桩号不能为空";
    QTest::newRow("an end before the start") << 0 << int(RouteFeaturesModel::EndStation) << "1100" << "须大于桩号";
    QTest::newRow("a lowest level above the highest") << 0 << int(RouteFeaturesModel::MinElevation) << "99"
                                                      << "大于最高高程";
    QTest::newRow("a type not offered") << 0 << int(RouteFeaturesModel::Type) << "隧道" << "无法识别的类型";
    QTest::newRow("a name first in the new row") << 1 << int(RouteFeaturesModel::Name) << "水位" << "请先输入桩号";
}

void TestRouteFeaturesModel::valuesThatCannotBeAreRefused()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    RouteFeature feature;
    feature.station = 1200;
    feature.maxElevation = 98;
    setFeatures({feature});
    QSignalSpy refused(model_.get(), &RouteFeaturesModel::editRefused);
    QVERIFY(!set(row, column, typed));
    QCOMPARE(refused.count(), 1);
    QVERIFY2(refused.front().front().toString().contains(reason), qPrintable(refused.front().front().toString()));
    QVERIFY(model_->features() == RouteFeatures{feature});
    QCOMPARE(undo_->count(), 0);
}

void TestRouteFeaturesModel::aFeatureIsFixedByItsBox()
{
    RouteFeature deck;
    deck.station = 1200;
    deck.minElevation = 103.5;
    RouteFeature benchmark;  // no level to pass through
    benchmark.station = 1500;
    setFeatures({deck, benchmark});
    const QModelIndex box = model_->index(0, RouteFeaturesModel::Fixed);
    QCOMPARE(model_->headerData(RouteFeaturesModel::Fixed, Qt::Horizontal).toString(), "固定");
    QVERIFY(model_->flags(box) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model_->flags(model_->index(2, RouteFeaturesModel::Fixed)) & Qt::ItemIsUserCheckable));
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model_->setData(box, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model_->features()[0].fixed);
    QCOMPARE(model_->index(0, RouteFeaturesModel::Fixed).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(undo_->count(), 1);
    QVERIFY(!model_->setData(box, Qt::Checked, Qt::CheckStateRole));  // no change, no step
    QCOMPARE(undo_->count(), 1);
    // A fixed feature keeps a level: clearing its only one is refused.
    QSignalSpy refused(model_.get(), &RouteFeaturesModel::editRefused);
    QVERIFY(!set(0, RouteFeaturesModel::MinElevation, ""));
    QVERIFY(!model_->setData(model_->index(1, RouteFeaturesModel::Fixed), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(refused.count(), 2);
    QVERIFY(refused.back().front().toString().contains("须有最低高程或最高高程"));
    undo_->undo();
    QVERIFY(!model_->features()[0].fixed);
}

void TestRouteFeaturesModel::removedAndReplacedFeaturesComeBackOnUndo()
{
    RouteFeatures three(3);
    for (int k = 0; k < 3; ++k)
        three[std::size_t(k)].station = 100.0 * (k + 1);
    setFeatures(three);
    model_->removeFeatures({0, 2});
    QCOMPARE(model_->featureCount(), 1);
    QCOMPARE(model_->features()[0].station, 200.0);
    QCOMPARE(undo_->count(), 1);  // one step for the two
    undo_->undo();
    QVERIFY(model_->features() == three);

    RouteFeature added;
    added.station = 150;
    model_->addFeature(1, added);
    QCOMPARE(model_->features()[1].station, 150.0);
    model_->replaceAll({added}, "导入控制点与构造物");
    QVERIFY(model_->features() == RouteFeatures{added});
    QCOMPARE(undo_->undoText(), "导入控制点与构造物");
    undo_->undo();
    QCOMPARE(model_->featureCount(), 4);
}

void TestRouteFeaturesModel::findingsMarkTheirFeatures()
{
    // A level line at 100 m; the second control wants it at 101 m at least.
    RouteFeatures controls(2);
    controls[0].station = 300;
    controls[1].station = 600;
    controls[1].minElevation = 101;
    setFeatures(controls, {{0, 100, 0}, {1000, 100, 0}});
    QVERIFY(!model_->index(0, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(model_->index(1, 3).data(Qt::BackgroundRole).isValid());
    QVERIFY(model_->index(1, 3).data(Qt::ToolTipRole).toString().contains("低于最低高程"));
    // A change the check does not see: nothing to redraw.
    QSignalSpy changed(model_.get(), &QAbstractItemModel::dataChanged);
    talvenor::JobSettings settings = document_->job().settings;
    settings.sheet.projectName = "某某公路";
    document_->setSettings("图纸设置", settings);
    QCOMPARE(changed.count(), 0);
    // The line raised above the limit: the mark goes.
    QVERIFY(document_->setPoints("抬高", {{0, 102, 0}, {1000, 102, 0}}));
    QVERIFY(!model_->index(1, 3).data(Qt::BackgroundRole).isValid());
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestRouteFeaturesModel)
#include "tst_route_features_model.moc"
