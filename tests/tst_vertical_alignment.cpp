#include <QtTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "calc/solver.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(talvenor::PointField)

namespace {

bool same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// Grade change point K5+030.00 at 427.68 m, +5 % then -4 %, R = 2000 m, with
// a start 130 m before it and an end 170 m after it.
Points textbookPoints()
{
    return {{4900, 427.68 - 130 * 0.05, 0}, {5030, 427.68, 2000}, {5200, 427.68 - 170 * 0.04, 0}};
}

// The governing point found the slow way: the earliest curve containing the
// chainage, else the nearer point of the grade it lies on (earlier on a tie).
std::size_t governingByScan(const VerticalAlignment& a, double c)
{
    const auto& curves = a.curves();
    for (std::size_t k = 0; k < curves.size(); ++k) {
        if (curves[k].hasCurve() && curves[k].bvc <= c && c <= curves[k].evc)
            return k;
    }
    const auto& pts = a.points();
    if (c <= pts.front().chainage)
        return 0;
    if (c >= pts.back().chainage)
        return pts.size() - 1;
    std::size_t k = 0;
    while (pts[k + 1].chainage < c)
        ++k;
    return (pts[k + 1].chainage - c < c - pts[k].chainage) ? k + 1 : k;
}

// `solve` with point k's data typed in, as a user of the calculator would.
CalcState solveAsTyped(const VerticalAlignment& a, std::size_t k, double c)
{
    const auto& pts = a.points();
    const std::size_t last = pts.size() - 1;
    const auto grade = [&](std::size_t j) {
        return (pts[j + 1].elevation - pts[j].elevation) / (pts[j + 1].chainage - pts[j].chainage);
    };
    CalcState s;
    s.bLc = pts[k].chainage;
    s.bGc = pts[k].elevation;
    s.i1 = grade(k == 0 ? 0 : k - 1);
    s.i2 = grade(k == last ? last - 1 : k);
    // Grades equal to within 1e-12 are one grade: the point takes no curve.
    s.R = (k == 0 || k == last || std::fabs(s.i2 - s.i1) <= 1e-12) ? 0 : pts[k].radius;
    s.jLc = c;
    solve(s);
    return s;
}

bool sameResults(const CalcState& a, const CalcState& b)
{
    return same(a.jGc, b.jGc) && same(a.QXD, b.QXD) && same(a.EE, b.EE) && same(a.i, b.i)
        && same(a.T, b.T) && same(a.E, b.E);
}

}  // namespace

class TestVerticalAlignment : public QObject {
    Q_OBJECT
private slots:
    void textbookElements();
    void textbookElevations_data();
    void textbookElevations();
    void governingPoint_data();
    void governingPoint();
    void agreesWithSolveOnRandomAlignments();
    void sweepMatchesEvaluate();
    void extremum_data();
    void extremum();
    void curveTableLengths();
    void equalGradesTakeNoCurve_data();
    void equalGradesTakeNoCurve();
    void refusals_data();
    void refusals();
};

void TestVerticalAlignment::textbookElements()
{
    const VerticalAlignment a = buildValid(textbookPoints());
    const PointCurve& c = a.curves()[1];
    QCOMPARE(c.kind, CurveKind::Crest);
    QCOMPARE(formatFixed3(c.T), std::string("90.000"));
    QCOMPARE(formatFixed3(c.E), std::string("2.025"));  // positive: the kind says it is a crest
    QCOMPARE(formatFixed3(c.L), std::string("180.000"));
    QCOMPARE(formatStation(c.bvc), std::string("K4+940.000"));
    QCOMPARE(formatStation(c.evc), std::string("K5+120.000"));
    QCOMPARE(formatFixed3(c.bvcElevation), std::string("423.180"));
    QCOMPARE(formatFixed3(c.evcElevation), std::string("424.080"));
    QCOMPARE(formatFixed3(*c.gradeIn * 100), std::string("5.000"));
    QCOMPARE(formatFixed3(*c.gradeOut * 100), std::string("-4.000"));
    // The start and end carry no curve.
    QCOMPARE(a.curves().front().kind, CurveKind::StraightGrade);
    QCOMPARE(a.curves().back().kind, CurveKind::StraightGrade);
    QVERIFY(!a.curves().front().gradeIn && !a.curves().back().gradeOut);
}

void TestVerticalAlignment::textbookElevations_data()
{
    QTest::addColumn<double>("chainage");
    QTest::addColumn<QString>("elevation");
    QTest::newRow("K5+000 on the curve") << 5000.0 << "425.280";
    QTest::newRow("K5+100 on the curve") << 5100.0 << "424.780";
    QTest::newRow("the grade change point") << 5030.0 << "425.655";
    QTest::newRow("on the rising tangent") << 4920.0 << "422.180";
    QTest::newRow("on the falling tangent") << 5150.0 << "422.880";
    QTest::newRow("before the start, first grade extended") << 4800.0 << "416.180";
    QTest::newRow("after the end, last grade extended") << 5300.0 << "416.880";
}

void TestVerticalAlignment::textbookElevations()
{
    QFETCH(double, chainage);
    QFETCH(QString, elevation);
    const VerticalAlignment a = buildValid(textbookPoints());
    QCOMPARE(QString::fromStdString(formatFixed3(a.elevationAt(chainage))), elevation);
}

void TestVerticalAlignment::governingPoint_data()
{
    // Grades of +-2 %: in `apart` one curve (T = 25) at K0+100; in `touching`
    // two curves with T = 50 that meet at K0+150.
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("chainage");
    QTest::addColumn<int>("governing");
    const Points apart = {{0, 0, 0}, {100, 2, 1250}, {200, 0, 0}, {300, 2, 0}, {400, 0, 0}};
    const Points touching = {{0, 0, 0}, {100, 2, 2500}, {200, 0, 2500}, {300, 2, 0}};
    QTest::newRow("before the start") << apart << -10.0 << 0;
    QTest::newRow("at the start") << apart << 0.0 << 0;
    QTest::newRow("tangent nearer the start") << apart << 30.0 << 0;
    QTest::newRow("at BVC") << apart << 75.0 << 1;
    QTest::newRow("inside the curve") << apart << 110.0 << 1;
    QTest::newRow("at EVC") << apart << 125.0 << 1;
    QTest::newRow("tangent nearer the earlier point") << apart << 140.0 << 1;
    QTest::newRow("tangent midway: the earlier point") << apart << 150.0 << 1;
    QTest::newRow("tangent nearer the later grade break") << apart << 160.0 << 2;
    QTest::newRow("at a plain grade break") << apart << 200.0 << 2;
    QTest::newRow("midway between two grade breaks") << apart << 250.0 << 2;
    QTest::newRow("at the end") << apart << 400.0 << 4;
    QTest::newRow("after the end") << apart << 1e6 << 4;
    QTest::newRow("touching curves: common end goes to the earlier") << touching << 150.0 << 1;
    QTest::newRow("touching curves: just after") << touching << 150.5 << 2;
    // EVC K0+300.000, the next BVC K0+299.9995.
    const Points overlapping = {{0, 0, 0}, {200, 4, 5000}, {349.9995, 1.00001, 2500}, {600, 6.00002, 0}};
    QTest::newRow("curves overlapping within 1 mm: the earlier") << overlapping << 299.9997 << 1;
    QTest::newRow("after the overlap: the later") << overlapping << 300.0002 << 2;
}

void TestVerticalAlignment::governingPoint()
{
    QFETCH(Points, points);
    QFETCH(double, chainage);
    QFETCH(int, governing);
    const VerticalAlignment a = buildValid(points);
    QCOMPARE(int(a.governingPoint(chainage)), governing);
    QVERIFY(sameResults(a.evaluate(chainage), solveAsTyped(a, std::size_t(governing), chainage)));
}

void TestVerticalAlignment::agreesWithSolveOnRandomAlignments()
{
    std::mt19937_64 random(7030);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 300; ++n) {
        const VerticalAlignment a = buildValid(randomAlignmentPoints(random));
        const double span = a.endChainage() - a.startChainage();
        // Feature stations, where the governing point changes, and random ones.
        std::vector<double> chainages;
        for (const PointCurve& c : a.curves()) {
            chainages.insert(chainages.end(), {c.bvc, c.evc, std::nextafter(c.bvc, -1e300),
                                               std::nextafter(c.evc, 1e300)});
        }
        for (const AlignmentPoint& p : a.points())
            chainages.push_back(p.chainage);
        for (int k = 0; k < 200; ++k)
            chainages.push_back(a.startChainage() - 0.1 * span + 1.2 * span * unit(random));
        for (const double c : chainages) {
            const std::size_t k = governingByScan(a, c);
            QCOMPARE(a.governingPoint(c), k);
            const CalcState got = a.evaluate(c);
            QVERIFY2(sameResults(got, solveAsTyped(a, k, c)),
                     qPrintable(QStringLiteral("alignment %1 at %2").arg(n).arg(c, 0, 'g', 17)));
            QVERIFY(same(a.elevationAt(c), got.jGc));
        }
    }
}

void TestVerticalAlignment::sweepMatchesEvaluate()
{
    std::mt19937_64 random(4401);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 50; ++n) {
        const VerticalAlignment a = buildValid(randomAlignmentPoints(random));
        std::vector<double> chainages;
        for (const PointCurve& c : a.curves())
            chainages.insert(chainages.end(), {c.bvc, c.bvc, c.evc});
        const double span = a.endChainage() - a.startChainage();
        for (int k = 0; k < 500; ++k)
            chainages.push_back(a.startChainage() - 0.1 * span + 1.2 * span * unit(random));
        std::sort(chainages.begin(), chainages.end());
        AlignmentSweep sweep(a);
        for (const double c : chainages)
            QVERIFY(sameResults(sweep.evaluate(c), a.evaluate(c)));
        // Going back still gives the right answer.
        for (int k = 0; k < 50; ++k) {
            const double c = chainages[std::size_t(unit(random) * double(chainages.size() - 1))];
            QVERIFY(sameResults(sweep.evaluate(c), a.evaluate(c)));
        }
    }
}

void TestVerticalAlignment::extremum_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("high");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("elevation");
    // BVC K4+940 + 5 % x 2000 m = K5+040.
    QTest::newRow("crest: highest point") << textbookPoints() << true << true << "K5+040.000" << "425.680";
    // Sag from -3 % to +2 %, R = 3000: T = 75, BVC K1+925, low point 90 m on.
    QTest::newRow("sag: lowest point") << Points{{1800, 106, 0}, {2000, 100, 3000}, {2200, 104, 0}}
                                       << true << false << "K2+015.000" << "100.900";
    QTest::newRow("both grades rising: none") << Points{{0, 0, 0}, {100, 1, 5000}, {200, 4, 0}}
                                              << false << false << "" << "";
    QTest::newRow("level grade in: none") << Points{{0, 0, 0}, {100, 0, 5000}, {200, -3, 0}}
                                          << false << false << "" << "";
    QTest::newRow("grade break without a curve: none") << Points{{0, 0, 0}, {100, 2, 0}, {200, 0, 0}}
                                                       << false << false << "" << "";
}

void TestVerticalAlignment::extremum()
{
    QFETCH(Points, points);
    QFETCH(bool, exists);
    const VerticalAlignment a = buildValid(points);
    const auto& found = a.curves()[1].extremum;
    QCOMPARE(found.has_value(), exists);
    if (!exists)
        return;
    QFETCH(bool, high);
    QFETCH(QString, station);
    QFETCH(QString, elevation);
    QCOMPARE(found->high, high);
    QCOMPARE(QString::fromStdString(formatStation(found->chainage)), station);
    QCOMPARE(QString::fromStdString(formatFixed3(found->elevation)), elevation);
    QVERIFY(same(found->elevation, a.elevationAt(found->chainage)));
    // No station nearby is higher (lower for a sag).
    for (const double d : {-1.0, -0.1, 0.1, 1.0}) {
        const double z = a.elevationAt(found->chainage + d);
        QVERIFY(high ? z < found->elevation : z > found->elevation);
    }
}

void TestVerticalAlignment::curveTableLengths()
{
    const VerticalAlignment a = buildValid(
        {{0, 0, 0}, {300, 6, 4000}, {700, -2, 0}, {1000, 4, 2500}, {1400, 0, 0}});
    const auto& c = a.curves();
    // Grade lengths between points; straight lengths between curve ends.
    QCOMPARE(*c[0].gradeLength, 300.0);
    QCOMPARE(*c[2].gradeLength, 300.0);
    QVERIFY(!c[4].gradeLength && !c[4].straightLength);
    // Point 1: 2 % to -2 %, R = 4000: T = 80; point 3: 2 % to -1 %, R = 2500: T = 37.5.
    QCOMPARE(formatFixed3(c[1].T), std::string("80.000"));
    QCOMPARE(formatFixed3(c[3].T), std::string("37.500"));
    QCOMPARE(formatFixed3(*c[0].straightLength), std::string("220.000"));
    QCOMPARE(formatFixed3(*c[1].straightLength), std::string("320.000"));
    QCOMPARE(formatFixed3(*c[2].straightLength), std::string("262.500"));
    QCOMPARE(formatFixed3(*c[3].straightLength), std::string("362.500"));
}

// Grades equal to within 1e-12 are one grade, whatever radius the point has.
void TestVerticalAlignment::equalGradesTakeNoCurve_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("curve");
    // 1.1 m over 110 m twice: equal in decimals, a unit in the last place apart in doubles.
    QTest::newRow("equal in decimals") << Points{{0, 100.1, 0}, {110, 101.2, 8000}, {220, 102.3, 0}} << false;
    QTest::newRow("1e-13 apart") << Points{{0, 0, 0}, {1000, 10, 8000}, {2000, 20 + 1e-10, 0}} << false;
    QTest::newRow("1e-11 apart") << Points{{0, 0, 0}, {1000, 10, 8000}, {2000, 20 + 1e-8, 0}} << true;
}

void TestVerticalAlignment::equalGradesTakeNoCurve()
{
    QFETCH(Points, points);
    QFETCH(bool, curve);
    const VerticalAlignment a = buildValid(points);
    const PointCurve& c = a.curves()[1];
    QCOMPARE(c.hasCurve(), curve);
    if (!curve) {
        QCOMPARE(c.kind, CurveKind::StraightGrade);
        QVERIFY(c.T == 0 && c.E == 0 && c.L == 0 && !c.extremum);
        QVERIFY(c.bvc == points[1].chainage && c.evc == points[1].chainage);
        // The design line is the grade line through the point.
        QVERIFY(a.evaluate(points[1].chainage).EE == 0);
    }
}

void TestVerticalAlignment::refusals_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QList<int>>("problemPoints");
    QTest::addColumn<QList<int>>("problemFields");
    QTest::addColumn<QStringList>("fragments");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int chainage = int(PointField::Chainage);
    const int elevation = int(PointField::Elevation);
    const int radius = int(PointField::Radius);
    const int whole = int(PointField::Whole);

    QTest::newRow("no points") << Points{} << QList<int>{-1} << QList<int>{whole}
                               << QStringList{"至少需要两个点"};
    QTest::newRow("one point") << Points{{0, 0, 0}} << QList<int>{-1} << QList<int>{whole}
                               << QStringList{"现有 1 个"};
    QTest::newRow("chainage repeated") << Points{{0, 0, 0}, {100, 1, 0}, {100, 2, 0}}
                                       << QList<int>{2} << QList<int>{chainage}
                                       << QStringList{"第3点（K0+100.000）：里程须大于上一点（第2点"};
    QTest::newRow("chainage going back") << Points{{0, 0, 0}, {-5, 1, 0}} << QList<int>{1}
                                         << QList<int>{chainage} << QStringList{"严格递增"};
    QTest::newRow("chainage not finite") << Points{{0, 0, 0}, {nan, 1, 0}, {200, 0, 0}}
                                         << QList<int>{1} << QList<int>{chainage}
                                         << QStringList{"第2点：里程不是有效数值"};
    QTest::newRow("elevation not finite") << Points{{0, 0, 0}, {100, inf, 0}, {200, 0, 0}}
                                          << QList<int>{1} << QList<int>{elevation}
                                          << QStringList{"第2点（K0+100.000）：高程不是有效数值"};
    QTest::newRow("radius not finite") << Points{{0, 0, 0}, {100, 1, -inf}, {200, 0, 0}}
                                       << QList<int>{1} << QList<int>{radius}
                                       << QStringList{"竖曲线半径不是有效数值"};
    QTest::newRow("negative radius") << Points{{0, 0, 0}, {100, 1, -100}, {200, 0, 0}}
                                     << QList<int>{1} << QList<int>{radius}
                                     << QStringList{"竖曲线半径不能为负（-100.000 m）"};
    QTest::newRow("radius on the start") << Points{{0, 0, 500}, {100, 1, 0}} << QList<int>{0}
                                         << QList<int>{radius} << QStringList{"第1点（K0+000.000）：起点不设竖曲线"};
    QTest::newRow("radius on the end") << Points{{0, 0, 0}, {100, 1, 500}} << QList<int>{1}
                                       << QList<int>{radius} << QStringList{"终点不设竖曲线"};
    // 4 % change, R = 5000: T = 100 from K0+050 reaches back to -K0+050.
    QTest::newRow("curve past the start") << Points{{0, 0, 0}, {50, 1, 5000}, {400, -6, 0}}
                                          << QList<int>{1} << QList<int>{radius}
                                          << QStringList{"竖曲线起点 -K0+050.000 超出纵断面起点 50.000 m"};
    QTest::newRow("curve past the end") << Points{{0, 0, 0}, {350, 7, 5000}, {440, 5.2, 0}}
                                        << QList<int>{1} << QList<int>{radius}
                                        << QStringList{"竖曲线终点 K0+450.000 超出纵断面终点 10.000 m"};
    QTest::newRow("curve past a plain grade break")
        << Points{{0, 0, 0}, {300, 6, 5000}, {350, 5, 0}, {700, 12, 0}} << QList<int>{1}
        << QList<int>{radius} << QStringList{"竖曲线终点 K0+400.000 超出第3点（K0+350.000） 50.000 m"};
    // Curves with T = 100 and T = 50 whose grade change points are 130 m apart.
    QTest::newRow("overlapping curves")
        << Points{{0, 0, 0}, {200, 4, 5000}, {330, 1.4, 5000}, {600, 1.4, 0}} << QList<int>{1}
        << QList<int>{radius} << QStringList{"与第3点（K0+330.000）的竖曲线重叠 20.000 m"};
    QTest::newRow("curves overlapping by less than 1 mm are accepted")
        << Points{{0, 0, 0}, {200, 4, 5000}, {349.9995, 1.00001, 2500}, {600, 6.00002, 0}}
        << QList<int>{} << QList<int>{} << QStringList{};
    QTest::newRow("every problem listed")
        << Points{{0, 0, 10}, {100, nan, 0}, {90, 1, -1}, {200, 0, 7}} << QList<int>{0, 1, 2, 2, 3}
        << QList<int>{radius, elevation, chainage, radius, radius}
        << QStringList{"起点不设竖曲线", "高程不是有效数值", "严格递增", "不能为负", "终点不设竖曲线"};
}

void TestVerticalAlignment::refusals()
{
    QFETCH(Points, points);
    QFETCH(QList<int>, problemPoints);
    QFETCH(QList<int>, problemFields);
    QFETCH(QStringList, fragments);
    const auto problems = validateAlignment(points);
    QCOMPARE(int(problems.size()), problemPoints.size());
    for (qsizetype k = 0; k < problemPoints.size(); ++k) {
        const AlignmentProblem& p = problems[std::size_t(k)];
        QCOMPARE(p.point, problemPoints[k]);
        QCOMPARE(int(p.field), problemFields[k]);
        QVERIFY2(QString::fromStdString(p.message).contains(fragments[k]), p.message.c_str());
    }
    // Nothing is built from a list with problems; a list without any builds.
    const auto built = VerticalAlignment::build(points);
    if (problems.empty()) {
        QVERIFY(std::holds_alternative<VerticalAlignment>(built));
    } else {
        QVERIFY(std::holds_alternative<std::vector<AlignmentProblem>>(built));
        QCOMPARE(std::get<std::vector<AlignmentProblem>>(built).size(), problems.size());
    }
}

QTEST_APPLESS_MAIN(TestVerticalAlignment)
#include "tst_vertical_alignment.moc"
