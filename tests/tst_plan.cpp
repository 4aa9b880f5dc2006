#include <QtTest>

#include <bit>
#include <cmath>
#include <numbers>

#include "calc/angle_text.h"
#include "calc/chain_breaks.h"
#include "calc/plan/clothoid.h"
#include "calc/plan/horizontal_alignment.h"
#include "calc/plan/plan_from_elements.h"
#include "calc/plan/plan_tables.h"
#include "calc/station_text.h"

using namespace talvenor;

using Points = std::vector<IntersectionPoint>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(talvenor::PlanField)

namespace {

constexpr double kPi = std::numbers::pi;

IntersectionPoint at(double x, double y, double r = 0, double ls1 = 0, double ls2 = -1)
{
    return {{}, x, y, r, ls1, ls2 < 0 ? ls1 : ls2};
}

HorizontalAlignment built(const Points& points, double start = 0)
{
    auto result = HorizontalAlignment::build({points, start});
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&result))
        qFatal("plan refused: %s", problems->front().message.c_str());
    return std::get<HorizontalAlignment>(std::move(result));
}

std::vector<PlanProblem> refused(const Points& points, double start = 0)
{
    auto result = HorizontalAlignment::build({points, start});
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&result))
        return *problems;
    return {};
}

QString text(const ReportCell& cell) { return QString::fromStdString(cellText(cell)); }

// The cell of a table row under a header name.
QString cell(const ReportTable& table, std::size_t row, const char* name)
{
    const auto& header = table.header;
    const auto column = std::find(header.begin(), header.end(), std::string(name)) - header.begin();
    return text(table.rows[row][std::size_t(column)]);
}

// North to the JD, then east: a right turn of exactly 90°.
Points rightAngle(double radius, double ls1 = 0, double ls2 = -1)
{
    return {at(0, 0), at(1000, 0, radius, ls1, ls2), at(1000, 1000)};
}

}  // namespace

class TestPlan : public QObject {
    Q_OBJECT

private slots:
    void angleText_data();
    void angleText();
    void clothoidAgainstFresnel_data();
    void clothoidAgainstFresnel();
    void simpleCircularCurveByHand();
    void symmetricSpiralByTheTextbookSeries();
    void refusals_data();
    void refusals();
    void overlapWithinAMillimetreIsJoined();
    void straightOnPointWithoutCurve();
    void sweepGivesWhatAtGives();
    void boundariesAndCurvature();
    void coordinateTableRows();
    void coordinateTableLimits();
    void coordinateTableWithChainBreaks();
    void elementsRecoverTheLayout_data();
    void elementsRecoverTheLayout();
    void elementsThatAreNoLayout_data();
    void elementsThatAreNoLayout();
};

void TestPlan::angleText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("azimuth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << false << "0°00′00″";
    QTest::newRow("padded") << (12 * 3600 + 4 * 60 + 5.0) << false << "12°04′05″";
    QTest::newRow("below half") << (12 * 3600 + 34 * 60 + 56.4) << false << "12°34′56″";
    QTest::newRow("half carries into the minute") << 59.5 << false << "0°01′00″";
    QTest::newRow("carries into the degree") << (7 * 3600 + 59 * 60 + 59.5) << false << "8°00′00″";
    QTest::newRow("a deflection's magnitude") << -(43 * 3600 + 5 * 60 + 27.2) << false << "43°05′27″";
    QTest::newRow("180 stays") << (179 * 3600 + 59 * 60 + 59.7) << false << "180°00′00″";
    QTest::newRow("azimuth 360 is 0") << (359 * 3600 + 59 * 60 + 59.6) << true << "0°00′00″";
    QTest::newRow("azimuth below north") << -1.0 << true << "359°59′59″";
    QTest::newRow("azimuth beyond a turn") << (360 * 3600 + 90.0) << true << "0°01′30″";
}

void TestPlan::angleText()
{
    QFETCH(double, seconds);
    QFETCH(bool, azimuth);
    QFETCH(QString, expected);
    const double radians = seconds / 3600 * kPi / 180;
    QCOMPARE(QString::fromStdString(azimuth ? formatAzimuth(radians) : formatAngle(radians)), expected);
    QCOMPARE(QString::fromStdString(formatAngle(std::nan(""))), QStringLiteral("溢出"));
}

void TestPlan::clothoidAgainstFresnel_data()
{
    // With A = 1 a clothoid is x + iy = √π (C(u) + i S(u)) at l = √π u, the
    // Fresnel integrals; the values are mpmath's (fresnelc, fresnels at 30
    // digits) times √π. θ = l²/2 is π/2 at u = 1 and π at u = √2: the
    // largest turn a spiral of a valid route makes, far beyond the range of
    // the textbook's three terms.
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("u 1") << 1.0 << 1.38232506079369704849 << 0.77679411348660244007;
    QTest::newRow("u √2") << std::sqrt(2.0) << 0.93743594446649001735 << 1.26548280018272413549;
}

void TestPlan::clothoidAgainstFresnel()
{
    QFETCH(double, u);
    QFETCH(double, x);
    QFETCH(double, y);
    const double l = std::sqrt(kPi) * u;
    for (double scale : {1.0, 250.0}) {
        // Scaled: A² = scale², lengths scale times.
        const ClothoidPoint p = clothoidPoint(l * scale, scale * scale);
        QVERIFY2(std::fabs(p.x - x * scale) <= 1e-12 * l * scale + 1e-13 * scale, qPrintable(QString::number(p.x - x * scale)));
        QVERIFY2(std::fabs(p.y - y * scale) <= 1e-12 * l * scale + 1e-13 * scale, qPrintable(QString::number(p.y - y * scale)));
    }
    QCOMPARE(clothoidPoint(0, 1).x, 0.0);
}

void TestPlan::simpleCircularCurveByHand()
{
    // QD (0, 0) north to JD1 (1000, 0), then east to ZD (1000, 1000): a right
    // turn of α = 90° on R = 300, no spirals.
    //   T = R tan(α/2) = 300, L = πR/2 = 471.2389, E = R(sec 45° − 1) = 124.2641,
    //   J = 2T − L = 128.7611; ZY = 1000 − 300 = 700, QZ = 700 + L/2 = 935.6194,
    //   YZ = 700 + L = 1171.2389, ZD = YZ + 1000 − 300 = 1871.2389.
    //   The centre is (700, 300): QZ = (700 + 300 sin 45°, 300 − 300 cos 45°)
    //   = (912.1320, 87.8680), azimuth 45°; YZ = (1000, 300), azimuth 90°.
    const HorizontalAlignment a = built(rightAngle(300));
    const ReportTable t = planCurveTableReport(a);
    QCOMPARE(t.rows.size(), std::size_t(3));
    QCOMPARE(cell(t, 1, "交点号"), QStringLiteral("JD1"));
    QCOMPARE(cell(t, 1, "交点桩号"), QStringLiteral("K1+000.000"));
    QCOMPARE(cell(t, 1, "转角（右）"), QStringLiteral("90°00′00″"));
    QCOMPARE(cell(t, 1, "转角（左）"), QString());
    QCOMPARE(cell(t, 1, "切线长T1"), QStringLiteral("300.000"));
    QCOMPARE(cell(t, 1, "切线长T2"), QStringLiteral("300.000"));
    QCOMPARE(cell(t, 1, "曲线长L"), QStringLiteral("471.239"));
    QCOMPARE(cell(t, 1, "外距E"), QStringLiteral("124.264"));
    QCOMPARE(cell(t, 1, "校正值J"), QStringLiteral("128.761"));
    QCOMPARE(cell(t, 1, "参数A1"), QString());
    QCOMPARE(cell(t, 1, "ZH（ZY）"), QStringLiteral("K0+700.000"));
    QCOMPARE(cell(t, 1, "HY"), QString());
    QCOMPARE(cell(t, 1, "QZ"), QStringLiteral("K0+935.619"));
    QCOMPARE(cell(t, 1, "YH"), QString());
    QCOMPARE(cell(t, 1, "HZ（YZ）"), QStringLiteral("K1+171.239"));
    QCOMPARE(cell(t, 0, "直线长度"), QStringLiteral("700.000"));
    QCOMPARE(cell(t, 0, "方位角"), QStringLiteral("0°00′00″"));
    QCOMPARE(cell(t, 1, "直线长度"), QStringLiteral("700.000"));
    QCOMPARE(cell(t, 1, "交点间距"), QStringLiteral("1000.000"));
    QCOMPARE(cell(t, 1, "方位角"), QStringLiteral("90°00′00″"));
    QCOMPARE(cell(t, 2, "交点桩号"), QStringLiteral("K1+871.239"));
    QCOMPARE(cell(t, 2, "直线长度"), QString());

    const PlanPoint qz = a.at(a.curves()[1].qz);
    QVERIFY(std::fabs(qz.x - 912.132034355964) < 1e-9 && std::fabs(qz.y - 87.867965644036) < 1e-9);
    QVERIFY(std::fabs(qz.azimuth - kPi / 4) < 1e-12);
    const PlanPoint yz = a.at(a.curves()[1].hz);
    QVERIFY(std::fabs(yz.x - 1000) < 1e-9 && std::fabs(yz.y - 300) < 1e-9);
    QCOMPARE(a.endStation(), a.curves()[2].station);
    QVERIFY(std::fabs(a.endStation() - 1871.238898038469) < 1e-9);
}

void TestPlan::symmetricSpiralByTheTextbookSeries()
{
    // The same right angle on R = 500 with spirals of 100 m: β0 = Ls/2R =
    // 0.1 rad, and by the textbook's series (whose next terms are below
    // 1e-7 m here)
    //   p = Ls²/24R − Ls⁴/2688R³ = 0.833036,
    //   q = Ls/2 − Ls³/240R² + Ls⁵/34560R⁴ = 49.983338,
    //   T = (R + p) tan 45° + q = 550.816374, Ly = R(π/2 − 2β0) = 685.398163,
    //   L = Ly + 2Ls = 885.398163, E = (R + p) sec 45° − R = 208.284872,
    //   A = √(R Ls) = 223.606798.
    const HorizontalAlignment a = built(rightAngle(500, 100));
    const PlanCurve& c = a.curves()[1];
    QVERIFY(std::fabs(c.in.p - 0.833035714) < 1e-7);
    QVERIFY(std::fabs(c.in.q - 49.983337963) < 1e-7);
    QVERIFY(std::fabs(c.in.beta - 0.1) < 1e-15);
    const ReportTable t = planCurveTableReport(a);
    QCOMPARE(cell(t, 1, "切线长T1"), QStringLiteral("550.816"));
    QCOMPARE(cell(t, 1, "切线长T2"), QStringLiteral("550.816"));
    QCOMPARE(cell(t, 1, "曲线长L"), QStringLiteral("885.398"));
    QCOMPARE(cell(t, 1, "外距E"), QStringLiteral("208.285"));
    QCOMPARE(cell(t, 1, "参数A1"), QStringLiteral("223.607"));
    QCOMPARE(cell(t, 1, "参数A2"), QStringLiteral("223.607"));
    // ZH = 1000 − 550.816374 = 449.183626, HY = ZH + 100, QZ = ZH + L/2,
    // YH = HY + Ly, HZ = ZH + L.
    QCOMPARE(cell(t, 1, "ZH（ZY）"), QStringLiteral("K0+449.184"));
    QCOMPARE(cell(t, 1, "HY"), QStringLiteral("K0+549.184"));
    QCOMPARE(cell(t, 1, "QZ"), QStringLiteral("K0+891.883"));
    QCOMPARE(cell(t, 1, "YH"), QStringLiteral("K1+234.582"));
    QCOMPARE(cell(t, 1, "HZ（YZ）"), QStringLiteral("K1+334.582"));
    // The curve is symmetric about the bisector: QZ lies on it, E from the JD.
    const PlanPoint qz = a.at(c.qz);
    QVERIFY(std::fabs(std::hypot(qz.x - 1000, qz.y) - c.E) < 1e-9);
    QVERIFY(std::fabs(qz.x - 1000 + qz.y) < 1e-9);
}

void TestPlan::refusals_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("point");
    QTest::addColumn<PlanField>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("one point") << Points{at(0, 0)} << 0.0 << -1 << PlanField::Whole
                               << "平面线形至少要有起点 QD 和终点 ZD 两个点，现有 1 个";
    QTest::newRow("start out of range") << Points{at(0, 0), at(10, 0)} << 2e7 << -1 << PlanField::Whole
                                        << "起点桩号：里程的绝对值超过 10000 km 的上限";
    QTest::newRow("coordinate out of range")
        << Points{at(0, 0), at(2e8, 0)} << 0.0 << 1 << PlanField::X << "ZD：X 坐标的绝对值超过 100000 km 的上限";
    QTest::newRow("end beyond the stations' bound")
        << Points{at(0, 0), at(2e7, 0)} << 0.0 << 1 << PlanField::Whole
        << "ZD：终点桩号 K20000+000.000：里程的绝对值超过 10000 km 的上限";
    QTest::newRow("negative radius") << rightAngle(-300) << 0.0 << 1 << PlanField::Radius
                                     << "JD1：圆曲线半径 R 不能为负（-300.000 m）";
    QTest::newRow("curve at QD") << Points{at(0, 0, 100), at(10, 0)} << 0.0 << 0 << PlanField::Radius
                                 << "QD：起点不设曲线：R、Ls1、Ls2 应留空";
    QTest::newRow("spiral at ZD") << Points{at(0, 0), at(10, 0, 0, 20)} << 0.0 << 1 << PlanField::SpiralIn
                                  << "ZD：终点不设曲线：R、Ls1、Ls2 应留空";
    QTest::newRow("spiral without radius")
        << Points{at(0, 0), at(1000, 0, 0, 50), at(1000, 1000)} << 0.0 << 1 << PlanField::Radius
        << "JD1：没有圆曲线半径 R，不能设缓和曲线（Ls1、Ls2）";
    QTest::newRow("repeated point") << Points{at(0, 0), at(500, 0), at(500, 0.0005), at(1000, 1000)} << 0.0 << 1
                                    << PlanField::Whole << "JD1：与 JD2 相距 0.001 m，两点重合：相邻两点须分开";
    QTest::newRow("back and forth") << Points{at(0, 0), at(1000, 0, 300), at(400, 0)} << 0.0 << 1
                                    << PlanField::Whole << "JD1：路线在此折返（前后两段方向相反），不能以交点相连";
    QTest::newRow("collinear with a curve")
        << Points{at(0, 0), at(500, 500, 300), at(1000, 1000)} << 0.0 << 1 << PlanField::Radius
        << "JD1：前后两段在一条直线上（转角 0°00′00″），不能设曲线：R、Ls1、Ls2 应留空，或删去此交点";
    QTest::newRow("turn without a curve") << rightAngle(0) << 0.0 << 1 << PlanField::Radius
                                          << "JD1：转角 90°00′00″ 处须设圆曲线半径 R";
    // β1 + β2 = (300 + 300) / (2 × 300) rad = 57°17′45″ > 45°.
    QTest::newRow("spirals do not fit")
        << Points{at(0, 0), at(1000, 0, 300, 300), at(2000, 1000)} << 0.0 << 1 << PlanField::SpiralIn
        << "JD1：转角 45°00′00″ 容不下两段缓和曲线：缓和曲线角 β1 + β2 = 57°17′45″（R = 300.000 m，Ls1 = 300.000 m，"
           "Ls2 = 300.000 m），须缩短缓和曲线或加大半径";
    // T = 300 each (the right angles of R 300) on a leg of 500 m.
    QTest::newRow("curves overlap")
        << Points{at(0, 0), at(1000, 0, 300), at(1000, 500, 300), at(2000, 500)} << 0.0 << 1 << PlanField::Radius
        << "JD1：与 JD2 的曲线重叠 100.000 m：JD1 的 T2 = 300.000 m 与 JD2 的 T1 = 300.000 m 之和大于两交点间距 500.000 m";
    QTest::newRow("beyond the start") << Points{at(0, 0), at(250, 0, 300), at(250, 1000)} << 0.0 << 1
                                      << PlanField::Radius
                                      << "JD1：曲线超出起点 50.000 m：切线长 T1 = 300.000 m 大于起点 QD 至 JD1 的距离 250.000 m";
    QTest::newRow("beyond the end") << Points{at(0, 0), at(1000, 0, 300), at(1000, 200)} << 0.0 << 1
                                    << PlanField::Radius
                                    << "JD1：曲线超出终点 100.000 m：切线长 T2 = 300.000 m 大于 JD1 至终点 ZD 的距离 200.000 m";
}

void TestPlan::refusals()
{
    QFETCH(Points, points);
    QFETCH(double, start);
    QFETCH(int, point);
    QFETCH(PlanField, field);
    QFETCH(QString, message);
    const std::vector<PlanProblem> problems = refused(points, start);
    QCOMPARE(problems.size(), std::size_t(1));
    QCOMPARE(problems.front().point, point);
    QCOMPARE(problems.front().field, field);
    QCOMPARE(QString::fromStdString(problems.front().message), message);
}

void TestPlan::overlapWithinAMillimetreIsJoined()
{
    // T2 of JD1 and T1 of JD2 are 300 m each on a leg of 599.9995 m: an
    // overlap of 0.5 mm is the rounding of curves designed to touch.
    const HorizontalAlignment a = built({at(0, 0), at(1000, 0, 300), at(1000, 599.9995, 300), at(0, 599.9995)});
    QCOMPARE(a.legs()[1].straight, 0.0);
    QCOMPARE(a.curves()[2].zh, a.curves()[1].hz);
    const std::vector<double> b = a.elementBoundaries();
    QVERIFY(std::is_sorted(b.begin(), b.end()));
    QVERIFY(std::adjacent_find(b.begin(), b.end()) == b.end());
    // One millimetre and a half is a design fault.
    QCOMPARE(refused({at(0, 0), at(1000, 0, 300), at(1000, 599.9985, 300), at(0, 599.9985)}).size(), std::size_t(1));
}

void TestPlan::straightOnPointWithoutCurve()
{
    // JD1 lies on the straight from QD to JD2 and carries no curve: the
    // table names it, with its station, and leaves the curve's cells empty.
    const HorizontalAlignment a = built({at(0, 0), at(300, 400), at(600, 800, 200), at(600, 1400)});
    const ReportTable t = planCurveTableReport(a);
    QCOMPARE(cell(t, 1, "交点桩号"), QStringLiteral("K0+500.000"));
    QCOMPARE(cell(t, 1, "半径R"), QString());
    QCOMPARE(cell(t, 1, "转角（左）") + cell(t, 1, "转角（右）"), QString());
    QCOMPARE(cell(t, 1, "交点间距"), QStringLiteral("500.000"));
    QCOMPARE(a.at(250).x, 150.0);
    QCOMPARE(a.at(750).y, 600.0);
}

void TestPlan::sweepGivesWhatAtGives()
{
    const HorizontalAlignment a = built({at(3456000, 38512000), at(3456600, 38512800, 800, 120, 80),
                                         at(3457350.125, 38513050.875, 650, 0, 140), at(3457805.532, 38513920.468)},
                                        12345.678);
    PlanSweep sweep(a);
    const std::vector<double> boundaries = a.elementBoundaries();
    std::vector<double> stations(boundaries);
    for (double s = a.startStation(); s <= a.endStation(); s += 0.7)
        stations.push_back(s);
    std::sort(stations.begin(), stations.end());
    for (double s : stations) {
        const PlanPoint p = sweep.at(s);
        const PlanPoint q = a.at(s);
        QVERIFY(std::bit_cast<quint64>(p.x) == std::bit_cast<quint64>(q.x));
        QVERIFY(std::bit_cast<quint64>(p.y) == std::bit_cast<quint64>(q.y));
        QVERIFY(std::bit_cast<quint64>(p.azimuth) == std::bit_cast<quint64>(q.azimuth));
    }
}

void TestPlan::boundariesAndCurvature()
{
    // Right on R 500 with Ls 100 (in) and 60 (out), left on R 400 without spirals.
    const HorizontalAlignment a =
        built({at(0, 0), at(1000, 0, 500, 100, 60), at(1000, 1500, 400), at(2500, 2000)});
    const PlanCurve& r = a.curves()[1];
    const PlanCurve& l = a.curves()[2];
    const std::vector<double> expected = {0, r.zh, r.hy, r.yh, r.hz, l.zh, l.hz, a.endStation()};
    QCOMPARE(a.elementBoundaries(), expected);
    QCOMPARE(a.curvature(r.zh / 2), 0.0);
    QVERIFY(std::fabs(a.curvature(r.zh + 50) - 50 / (500.0 * 100)) < 1e-15);
    QCOMPARE(a.curvature((r.hy + r.yh) / 2), 1 / 500.0);
    QVERIFY(std::fabs(a.curvature(r.hz - 15) - 15 / (500.0 * 60)) < 1e-15);
    QCOMPARE(a.curvature((l.zh + l.hz) / 2), -1 / 400.0);
    QCOMPARE(r.turn, Turn::Right);
    QCOMPARE(l.turn, Turn::Left);
    // Continuous at every boundary: the pieces on either side meet.
    for (double b : a.elementBoundaries()) {
        const PlanPoint before = a.at(b - 1e-7);
        const PlanPoint after = a.at(b + 1e-7);
        QVERIFY2(std::hypot(before.x - after.x, before.y - after.y) < 3e-7, qPrintable(QString::number(b)));
    }
    // Outside the route: its ends.
    QCOMPARE(a.at(-5).x, 0.0);
    QCOMPARE(a.at(1e6).x, a.at(a.endStation()).x);
}

void TestPlan::coordinateTableRows()
{
    // The right angle of R 300 without spirals: ZY K0+700, QZ K0+935.619,
    // YZ K1+171.239, ZD K1+871.239; at 100 m the multiple K0+700 is ZY's row.
    const HorizontalAlignment a = built(rightAngle(300));
    CoordinateTableOptions options;
    options.interval = 100;
    options.extra = {{1300, "K1+300 桥梁中心"}, {935.6194490192345, "交叉口"}, {5000, "outside"}};
    const std::vector<CoordinateRow> rows = buildCoordinateTable(a, options);
    QCOMPARE(coordinateTableRowCount(a, options), rows.size());
    QStringList stations, remarks;
    for (const CoordinateRow& r : rows) {
        stations << QString::fromStdString(formatStation(r.station));
        remarks << QString::fromStdString(r.remark);
    }
    QCOMPARE(stations.size(), 22);  // 19 multiples, QZ, YZ and ZD
    QCOMPARE(stations.first(), QStringLiteral("K0+000.000"));
    QCOMPARE(remarks.first(), QStringLiteral("起点"));
    QCOMPARE(remarks[stations.indexOf("K0+700.000")], QStringLiteral("JD1 ZY"));
    QCOMPARE(remarks[stations.indexOf("K0+935.619")], QStringLiteral("JD1 QZ、交叉口"));
    QCOMPARE(remarks[stations.indexOf("K1+171.239")], QStringLiteral("JD1 YZ"));
    QCOMPARE(remarks[stations.indexOf("K1+300.000")], QStringLiteral("K1+300 桥梁中心"));
    QCOMPARE(stations.last(), QStringLiteral("K1+871.239"));
    QCOMPARE(remarks.last(), QStringLiteral("终点"));
    const ReportTable t = coordinateTableReport(rows);
    QCOMPARE(t.header, (std::vector<std::string>{"桩号", "X", "Y", "方位角", "备注"}));
    // K1+800: on the last straight, 628.761 m past YZ (1000, 300).
    const auto row = std::size_t(stations.indexOf("K1+800.000"));
    QCOMPARE(text(t.rows[row][1]), QStringLiteral("1000.000"));
    QCOMPARE(text(t.rows[row][2]), QStringLiteral("928.761"));
    QCOMPARE(text(t.rows[row][3]), QStringLiteral("90°00′00″"));
    QCOMPARE(text(t.rows[row][4]), QString());

    // A stretch of it, from a station that is no multiple.
    options.from = 650.5;
    options.to = 800;
    options.extra.clear();
    QStringList stretch;
    for (const CoordinateRow& r : buildCoordinateTable(a, options))
        stretch << QString::fromStdString(formatStation(r.station));
    QCOMPARE(stretch, (QStringList{"K0+700.000", "K0+800.000"}));
}

void TestPlan::coordinateTableWithChainBreaks()
{
    // The right angle of R 300 (ZY 700, QZ 935.619, YZ 1171.239, ZD
    // 1871.239 along the line) under a 短链 K0+450=K0+480 (at 450 along the
    // line; labels after it are 30 m on) and a 长链 K1+250=K1+200 (at 1220;
    // labels after it are 20 m back, so K1+200 to K1+250 occur twice). At
    // 100 m the multiples are those of the labels, restarting after each
    // break; each break has a row of its own at its back face.
    auto breaks = Stationing::build({{450, 480, ""}, {1250, 1200, ""}});
    CoordinateTableOptions options;
    options.interval = 100;
    options.stationing = std::get<Stationing>(breaks);
    const auto plan = std::make_shared<const HorizontalAlignment>(built(rightAngle(300)));
    const CoordinateTable table(plan, options);
    const ReportTable t = coordinateTableReport(table);
    QStringList stations, remarks;
    for (const auto& row : t.rows) {
        stations << text(row[0]);
        remarks << text(row[4]);
    }
    QCOMPARE(stations, (QStringList{
        "K0+000.000", "K0+100.000", "K0+200.000", "K0+300.000", "K0+400.000", "K0+450.000",
        "K0+500.000", "K0+600.000", "K0+700.000", "K0+730.000", "K0+800.000", "K0+900.000", "K0+965.619",
        "K1+000.000", "K1+100.000", "K1+200.000(1)", "K1+201.239(1)", "K1+250.000(1)",
        "K1+300.000", "K1+400.000", "K1+500.000", "K1+600.000", "K1+700.000", "K1+800.000", "K1+851.239"}));
    QCOMPARE(remarks[0], QStringLiteral("起点"));
    QCOMPARE(remarks[5], QStringLiteral("K0+450.000=K0+480.000 短链 30.000 m"));
    QCOMPARE(remarks[9], QStringLiteral("JD1 ZY"));
    QCOMPARE(remarks[16], QStringLiteral("JD1 YZ"));
    QCOMPARE(remarks[17], QStringLiteral("K1+250.000=K1+200.000 长链 50.000 m"));
    QCOMPARE(remarks.last(), QStringLiteral("终点"));
    QCOMPARE(table.size(), std::size_t(25));
    // K0+600 is 570 m along the first leg north; K1+300 is 1320 m along the
    // line, 148.761 m east of YZ (1000, 300).
    QCOMPARE(text(t.rows[7][1]), QStringLiteral("570.000"));
    QCOMPARE(text(t.rows[7][2]), QStringLiteral("0.000"));
    QCOMPARE(text(t.rows[18][1]), QStringLiteral("1000.000"));
    QCOMPARE(text(t.rows[18][2]), QStringLiteral("448.761"));
    // Rows read one at a time are the rows read in order.
    const std::vector<CoordinateRow> all = table.rows(0, table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        QCOMPARE(table.station(k), all[k].station);
        QCOMPARE(table.row(k).point.y, all[k].point.y);
    }
    // The curve table's stations are labelled too: ZY at 700 along the line is K0+730.
    QCOMPARE(cell(planCurveTableReport(*plan, options.stationing), 1, "ZH（ZY）"), QStringLiteral("K0+730.000"));
}

void TestPlan::coordinateTableLimits()
{
    const HorizontalAlignment a = built(rightAngle(300));
    CoordinateTableOptions options;
    options.interval = 0.001;  // 1.87 million rows
    QVERIFY(coordinateTableRowCount(a, options) > kMaxStationTableRows);
    QVERIFY(buildCoordinateTable(a, options).empty());
    options.interval = 0;
    QVERIFY(buildCoordinateTable(a, options).empty());
    options.interval = 20;
    options.from = 900;
    options.to = 800;
    QVERIFY(buildCoordinateTable(a, options).empty());
}

namespace {

// The elements of a route as a file would give them.
std::vector<GivenElement> given(const HorizontalAlignment& a)
{
    std::vector<GivenElement> out;
    for (const PlanElement& e : a.elements()) {
        GivenElement g;
        g.kind = e.kind == PlanElement::Kind::Line ? GivenElement::Kind::Line
                 : e.kind == PlanElement::Kind::Arc ? GivenElement::Kind::Arc
                                                     : GivenElement::Kind::Spiral;
        g.startX = e.start.x, g.startY = e.start.y, g.endX = e.end.x, g.endY = e.end.y;
        g.centreX = e.centreX, g.centreY = e.centreY;
        g.radius = g.kind == GivenElement::Kind::Arc ? e.radius : 0;
        g.length = e.to - e.from;
        const double inf = std::numeric_limits<double>::infinity();
        g.radiusStart = e.entering ? inf : e.radius;
        g.radiusEnd = e.entering ? e.radius : inf;
        g.turn = e.turn;
        g.name = "线元 " + std::to_string(out.size() + 1);
        out.push_back(g);
    }
    return out;
}

}  // namespace

void TestPlan::elementsRecoverTheLayout_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("circular") << rightAngle(300);
    QTest::newRow("unsymmetric spirals") << rightAngle(300, 120, 60);
    QTest::newRow("spirals without an arc")
        << Points{at(0, 0), at(1000, 0, 200, 100 * kPi / 2, 100 * kPi / 2), at(1000, 1000)};
    QTest::newRow("joined S-curve, starting on a curve")
        << Points{at(0, 0), at(600, 0, 400, 80, 80), at(1000, 400, 500, 90, 90), at(2000, 500)};
    QTest::newRow("straight-on point") << Points{at(0, 0), at(300, 400), at(600, 800, 200, 50), at(600, 1400)};
}

void TestPlan::elementsRecoverTheLayout()
{
    QFETCH(Points, points);
    const HorizontalAlignment a = built(points, 500);
    auto recovered = planFromElements(given(a), 500);
    if (auto* errors = std::get_if<std::vector<std::string>>(&recovered))
        QFAIL(errors->front().c_str());
    const PlanLayout& layout = std::get<PlanLayout>(recovered);
    // A point on a straight is no element's: the recovered route runs through it.
    std::vector<IntersectionPoint> curved;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (k == 0 || k + 1 == points.size() || points[k].radius > 0)
            curved.push_back(points[k]);
    QCOMPARE(layout.points.size(), curved.size());
    QCOMPARE(layout.startStation, 500.0);
    for (std::size_t k = 0; k < curved.size(); ++k) {
        QVERIFY2(std::hypot(layout.points[k].x - curved[k].x, layout.points[k].y - curved[k].y) < 1e-6,
                 qPrintable(QString::number(k)));
        QCOMPARE(layout.points[k].radius, curved[k].radius);
        QVERIFY(std::fabs(layout.points[k].spiralIn - curved[k].spiralIn) < 1e-9);
        QVERIFY(std::fabs(layout.points[k].spiralOut - curved[k].spiralOut) < 1e-9);
    }
}

void TestPlan::elementsThatAreNoLayout_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("a gap") << 0 << "线元 3：起点与上一线元的终点相距 0.100 m，线元须首尾相连";
    QTest::newRow("compound curve") << 1 << "复曲线的第二段：两段圆曲线直接相连（复曲线），不能用交点法表示";
    QTest::newRow("egg spiral") << 2 << "线元 2：回旋线两端半径都有限（卵形曲线），不能用交点法表示";
    QTest::newRow("spiral out without arc") << 3 << "线元 2：回旋线由圆曲线渐变为直线，前面却没有圆曲线";
    QTest::newRow("radius differs") << 4 << "线元 2：回旋线在圆曲线一端的半径 350.000 m 与圆曲线半径 300.000 m 不同";
    QTest::newRow("kink between straights") << 5 << "直线的第二段：与上一直线不在一条直线上（转折 0°";
    QTest::newRow("not tangent") << 6 << "线元 1：偏离两端交点的连线 0.0";
    // An arc (without spirals) given a radius of 300.3, drawn with 300: its
    // tangents meet where they did, but a curve of 300.3 would start 0.3 m
    // before it.
    QTest::newRow("radius of another curve")
        << 7 << "线元 2：起点与按交点算得的位置相差 0.300 m，线元不能用交点法表示（曲线与直线不相切，或回旋线参数不符）";
}

void TestPlan::elementsThatAreNoLayout()
{
    QFETCH(int, fault);
    QFETCH(QString, message);  // how the first problem begins
    // Line, Spiral, Arc, Spiral, Line of a right angle.
    std::vector<GivenElement> e = given(built(rightAngle(300, 120, 60)));
    QCOMPARE(e.size(), std::size_t(5));
    const double inf = std::numeric_limits<double>::infinity();
    switch (fault) {
    case 0: e[2].startX += 0.1; break;
    case 1:
        e.insert(e.begin() + 3, e[2]);
        e[3].startX = e[2].endX, e[3].startY = e[2].endY, e[3].name = "复曲线的第二段";
        break;
    case 2: e[1].radiusStart = 1000; break;
    case 3: e[1].radiusStart = 300, e[1].radiusEnd = inf; break;
    case 4: e[1].radiusEnd = 350; break;
    case 5: {
        // The first straight split in two, bent 1 m aside at 100 m.
        GivenElement second = e[0];
        second.name = "直线的第二段";
        e[0].endX = second.startX = 100;
        e[0].endY = second.startY = 1;
        e.insert(e.begin() + 1, second);
        break;
    }
    case 6: e[0].endY += 0.02, e[1].startY += 0.02; break;
    case 7:
        e = given(built(rightAngle(300)));
        e[1].radius = 300.3;
        break;
    default: break;
    }
    auto result = planFromElements(e, 0);
    const auto* errors = std::get_if<std::vector<std::string>>(&result);
    QVERIFY(errors);
    QVERIFY2(QString::fromStdString(errors->front()).startsWith(message), errors->front().c_str());
}

QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
