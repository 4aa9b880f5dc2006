#include <QtTest>

#include <QSignalSpy>
#include <QWheelEvent>

#include "calc/station_text.h"
#include "support/profile_samples.h"
#include "ui/profile/label_space.h"
#include "ui/profile/profile_view.h"

using namespace talvenor;

namespace {

void sendWheel(QWidget& widget, const QPointF& at, int delta)
{
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

void sendMove(QWidget& widget, const QPointF& at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

struct Anchor {
    double chainage;
    double elevation;
};

Anchor under(const ProfileView& view, const QPointF& at)
{
    return {view.mapping().chainageAt(at.x()), view.mapping().elevationAt(at.y())};
}

}  // namespace

class TestProfileView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wheelZoomsAroundThePointer_data();
    void wheelZoomsAroundThePointer();
    void dragPansWithoutSelecting();
    void clickNearAPointSelectsIt_data();
    void clickNearAPointSelectsIt();
    void keysZoomPanAndShowTheWhole();
    void readoutFollowsThePointer();
    void exaggerationTakesTheOfferedFactorsOnly_data();
    void exaggerationTakesTheOfferedFactorsOnly();
    void editsRefitUntilTheUserZooms();
    void repaintEvaluatesAtMostTwiceAColumn_data();
    void repaintEvaluatesAtMostTwiceAColumn();
    void isReachableAndNamed();
    void labelsNeverOverlap_data();
    void labelsNeverOverlap();

private:
    std::unique_ptr<ProfileView> view_;
};

void TestProfileView::init()
{
    view_ = std::make_unique<ProfileView>();
    view_->resize(900, 420);
    const VerticalAlignment alignment = profile_samples::crest();
    view_->setAlignment(&alignment);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void TestProfileView::cleanup()
{
    view_.reset();
}

void TestProfileView::wheelZoomsAroundThePointer_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("delta");
    QTest::newRow("in, one notch") << QPointF(300, 200) << 120;
    QTest::newRow("out, two notches") << QPointF(700, 120) << -240;
    QTest::newRow("in, half a notch") << QPointF(450, 300) << 60;
}

void TestProfileView::wheelZoomsAroundThePointer()
{
    QFETCH(QPointF, at);
    QFETCH(int, delta);
    const Anchor before = under(*view_, at);
    const double scale = view_->mapping().metresPerUnit();
    sendWheel(*view_, at, delta);
    const Anchor after = under(*view_, at);
    QVERIFY(qAbs(after.chainage - before.chainage) < 1e-9);
    QVERIFY(qAbs(after.elevation - before.elevation) < 1e-9);
    QVERIFY(qFuzzyCompare(scale / view_->mapping().metresPerUnit(), std::pow(1.25, delta / 120.0)));
}

void TestProfileView::dragPansWithoutSelecting()
{
    QSignalSpy clicked(view_.get(), &ProfileView::pointClicked);
    const VerticalAlignment alignment = profile_samples::crest();
    const auto& top = alignment.points()[1];
    const QPoint start = view_->mapping().toPainter(top.chainage, top.elevation).toPoint();
    const Anchor grabbed = under(*view_, start);
    QTest::mousePress(view_.get(), Qt::LeftButton, Qt::NoModifier, start);
    sendMove(*view_, start + QPointF(20, 5), Qt::LeftButton);
    sendMove(*view_, start + QPointF(80, 30), Qt::LeftButton);
    QTest::mouseRelease(view_.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(80, 30));
    const Anchor dropped = under(*view_, start + QPointF(80, 30));
    QVERIFY(qAbs(dropped.chainage - grabbed.chainage) < 1e-9);
    QVERIFY(qAbs(dropped.elevation - grabbed.elevation) < 1e-9);
    QCOMPARE(clicked.count(), 0);  // released on the point's old place after a drag
}

void TestProfileView::clickNearAPointSelectsIt_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("selects");
    QTest::newRow("on the grade change point") << 1 << QPoint(0, 0) << true;
    QTest::newRow("a few pixels off the start") << 0 << QPoint(3, -3) << true;
    QTest::newRow("near the end") << 2 << QPoint(-4, 2) << true;
    QTest::newRow("too far away") << 1 << QPoint(12, 0) << false;
}

void TestProfileView::clickNearAPointSelectsIt()
{
    QFETCH(int, point);
    QFETCH(QPoint, offset);
    QFETCH(bool, selects);
    QSignalSpy clicked(view_.get(), &ProfileView::pointClicked);
    const VerticalAlignment alignment = profile_samples::crest();
    const auto& p = alignment.points()[std::size_t(point)];
    const QPoint at = view_->mapping().toPainter(p.chainage, p.elevation).toPoint() + offset;
    QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, at);
    if (selects) {
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), point);
    } else {
        QCOMPARE(clicked.count(), 0);
    }
}

void TestProfileView::keysZoomPanAndShowTheWhole()
{
    view_->setFocus();
    const ProfileMapping whole = view_->mapping();
    const QPointF centre = whole.area().center();
    const Anchor middle = under(*view_, centre);

    QTest::keyClick(view_.get(), Qt::Key_Plus);
    QVERIFY(qFuzzyCompare(whole.metresPerUnit() / view_->mapping().metresPerUnit(), 1.25));
    QVERIFY(qAbs(under(*view_, centre).chainage - middle.chainage) < 1e-9);
    QTest::keyClick(view_.get(), Qt::Key_Minus);
    QVERIFY(qFuzzyCompare(view_->mapping().metresPerUnit(), whole.metresPerUnit()));

    QTest::keyClick(view_.get(), Qt::Key_Right);  // later chainages come into view
    QVERIFY(view_->mapping().visibleChainageFrom() > whole.visibleChainageFrom());
    QTest::keyClick(view_.get(), Qt::Key_Up);  // higher elevations come into view
    QVERIFY(view_->mapping().visibleElevationTo() > whole.visibleElevationTo());
    QTest::keyClick(view_.get(), Qt::Key_Left);
    QTest::keyClick(view_.get(), Qt::Key_Left);
    QVERIFY(view_->mapping().visibleChainageFrom() < whole.visibleChainageFrom());

    QTest::keyClick(view_.get(), Qt::Key_Home);
    QVERIFY(qFuzzyCompare(view_->mapping().metresPerUnit(), whole.metresPerUnit()));
    QVERIFY(qFuzzyCompare(view_->mapping().visibleChainageFrom(), whole.visibleChainageFrom()));
    QVERIFY(qFuzzyCompare(view_->mapping().visibleElevationFrom(), whole.visibleElevationFrom()));
}

void TestProfileView::readoutFollowsThePointer()
{
    const VerticalAlignment alignment = profile_samples::crest();
    const QPointF at(view_->mapping().x(2111.5), 150);
    sendMove(*view_, at);
    const auto readout = view_->readout();
    QVERIFY(readout);
    const CalcState state = alignment.evaluate(view_->mapping().chainageAt(at.x()));
    QCOMPARE(readout->elevation, state.jGc);
    QCOMPARE(readout->grade, designGrade(state));
    // K2+111.500, 361.5 m into the crest from K1+750: slope 3 % - 361.5 / 10000,
    // elevation 120 - 0.02 * 111.5 - 138.5^2 / 20000 = 116.8108875.
    const QString text = view_->readoutText();
    QVERIFY2(text.contains(QString::fromStdString(formatStation(readout->chainage))), qPrintable(text));
    QVERIFY2(text.contains("K2+111.500"), qPrintable(text));
    QVERIFY2(text.contains("116.811 m"), qPrintable(text));
    QVERIFY2(text.contains("-0.615 %"), qPrintable(text));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view_.get(), &leave);
    QVERIFY(!view_->readout());
    QVERIFY(view_->readoutText().isEmpty());
}

void TestProfileView::exaggerationTakesTheOfferedFactorsOnly_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("result");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("not offered") << 7 << 10;
    QTest::newRow("zero") << 0 << 10;
}

void TestProfileView::exaggerationTakesTheOfferedFactorsOnly()
{
    QFETCH(int, factor);
    QFETCH(int, result);
    QCOMPARE(view_->exaggeration(), 10);
    view_->setExaggeration(factor);
    QCOMPARE(view_->exaggeration(), result);
    QCOMPARE(view_->mapping().exaggeration(), double(result));
}

void TestProfileView::editsRefitUntilTheUserZooms()
{
    const VerticalAlignment longer = profile_samples::zigzag(30);
    view_->setAlignment(&longer);
    QVERIFY(view_->mapping().visibleChainageFrom() <= longer.startChainage());
    QVERIFY(view_->mapping().visibleChainageTo() >= longer.endChainage());

    sendWheel(*view_, QPointF(400, 200), 240);
    const ProfileMapping zoomed = view_->mapping();
    const VerticalAlignment edited = profile_samples::zigzag(31);
    view_->setAlignment(&edited);
    QCOMPARE(view_->mapping().visibleChainageFrom(), zoomed.visibleChainageFrom());
    QCOMPARE(view_->mapping().metresPerUnit(), zoomed.metresPerUnit());

    // A profile wholly out of sight is shown whole.
    const VerticalAlignment elsewhere = profile_samples::zigzag(5, 90000);
    view_->setAlignment(&elsewhere);
    QVERIFY(view_->mapping().visibleChainageFrom() <= elsewhere.startChainage());
    QVERIFY(view_->mapping().visibleChainageTo() >= elsewhere.endChainage());

    view_->setSelectedPoint(30);
    const VerticalAlignment shorter = profile_samples::zigzag(5);
    view_->setAlignment(&shorter);  // the selected point is gone: no selection, no crash on paint
    view_->grab();
    view_->setAlignment(nullptr);
    QVERIFY(!view_->grab().isNull());
}

void TestProfileView::repaintEvaluatesAtMostTwiceAColumn_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("whole profile") << 1.0;
    QTest::newRow("a few curves") << 200.0;
    QTest::newRow("inside one curve") << 3000.0;
}

void TestProfileView::repaintEvaluatesAtMostTwiceAColumn()
{
    QFETCH(double, zoom);
    const VerticalAlignment alignment = profile_samples::zigzag(1000);
    view_->setAlignment(&alignment);
    view_->showWhole();
    // Zoom in on a curve: the 500th point's curve runs 40 m either side of it.
    const auto& point = alignment.points()[500];
    const QPointF at = view_->mapping().toPainter(point.chainage, point.elevation);
    for (double done = 1; done * 1.25 <= zoom; done *= 1.25)
        sendWheel(*view_, at, 120);
    view_->grab();
    const int columns = int(view_->width() * view_->devicePixelRatioF());
    QVERIFY2(view_->lastPaintEvaluations() <= 2 * columns, qPrintable(QString::number(view_->lastPaintEvaluations())));
    if (zoom > 1)  // curves wider than a pixel are sampled through the alignment
        QVERIFY(view_->lastPaintEvaluations() > 0);
}

void TestProfileView::isReachableAndNamed()
{
    QCOMPARE(view_->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!view_->accessibleName().isEmpty());
    QVERIFY(!view_->accessibleDescription().isEmpty());
}


void TestProfileView::labelsNeverOverlap_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("zoom");
    // 40 points 100 m apart seen whole: their station labels would run into
    // each other; a culvert and a control 2 m apart at the 20th point and a
    // bridge over the 21st: their symbols and names would print over each
    // other and over the points' labels.
    QTest::newRow("crowded, whole") << 40 << 1.0;
    QTest::newRow("crowded, zoomed on the features") << 40 << 8.0;
    QTest::newRow("a few points") << 4 << 1.0;
}

// Every label the drawing printed covers no other label and no symbol or
// mark, and the drawing still labels what it has room for.
void TestProfileView::labelsNeverOverlap()
{
    QFETCH(int, points);
    QFETCH(double, zoom);
    const VerticalAlignment alignment = profile_samples::zigzag(points);
    view_->setAlignment(&alignment);
    const double at = 1000 + 100.0 * (points / 2);
    RouteFeatures features;
    features.push_back({RouteFeatureType::Culvert, at, std::nullopt, "1-4×2 盖板涵", 99.0, std::nullopt, {}, false});
    features.push_back({RouteFeatureType::Control, at + 2, std::nullopt, "路口", std::nullopt, 104.0, {}, false});
    features.push_back({RouteFeatureType::Bridge, at + 80, at + 130, "小桥", 99.5, std::nullopt, {}, false});
    view_->setRouteFeatures(features);
    view_->setSelectedPoint(points / 2);
    view_->showWhole();
    const QPointF centre = view_->mapping().toPainter(at, 101);
    for (double done = 1; done * 1.25 <= zoom; done *= 1.25)
        sendWheel(*view_, centre, 120);
    view_->grab();

    const LabelSpace& drawn = view_->lastLabels();
    const std::vector<QRectF>& labels = drawn.labels();
    QVERIFY(!labels.empty());
    QVERIFY(drawn.symbols().size() >= 3);
    for (std::size_t a = 0; a < labels.size(); ++a) {
        QVERIFY(view_->mapping().area().contains(labels[a]));
        for (std::size_t b = a + 1; b < labels.size(); ++b)
            QVERIFY2(!labels[a].intersects(labels[b]), qPrintable(QStringLiteral("labels %1 and %2").arg(a).arg(b)));
        for (const QRectF& symbol : drawn.symbols())
            QVERIFY2(!labels[a].intersects(symbol), qPrintable(QStringLiteral("label %1 over a symbol").arg(a)));
    }
}

QTEST_MAIN(TestProfileView)
#include "tst_profile_view.moc"
