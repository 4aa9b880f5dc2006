#include <QtTest>

#include <cmath>
#include <numbers>

#include "calc/plan/plan_check.h"

using namespace talvenor;

using Points = std::vector<IntersectionPoint>;
Q_DECLARE_METATYPE(Points)

namespace {

constexpr double kDegree = std::numbers::pi / 180;

IntersectionPoint at(double x, double y, double r = 0, double ls1 = 0, double ls2 = -1)
{
    return {{}, x, y, r, ls1, ls2 < 0 ? ls1 : ls2};
}

HorizontalAlignment built(const Points& points)
{
    auto result = HorizontalAlignment::build({points, 0});
    if (auto* problems = std::get_if<std::vector<PlanProblem>>(&result))
        qFatal("plan refused: %s", problems->front().message.c_str());
    return std::get<HorizontalAlignment>(std::move(result));
}

// North `leg` m to JD1, a right turn of `degrees` there, `leg` m on to ZD.
Points oneCurve(double degrees, double radius, double ls1, double ls2, double leg)
{
    const double a = degrees * kDegree;
    return {at(0, 0), at(leg, 0, radius, ls1, ls2), at(leg + leg * std::cos(a), leg * std::sin(a))};
}

// Two curves of R 500 with spirals of 100 m turning 90° each, `straight` m
// of straight between them: the second turns the same way (right, right)
// or back (right, left).
Points twoCurves(bool sameWay, double straight, double leg = 1000)
{
    const double t = built({at(0, 0), at(1000, 0, 500, 100), at(1000, 1000)}).curves()[1].T1;
    const double between = 2 * t + straight;
    return {at(0, 0), at(leg, 0, 500, 100), at(leg, between, 500, 100),
            at(sameWay ? 0 : 2 * leg, between)};
}

const char* subjectName(FindingSubject s)
{
    switch (s) {
    case FindingSubject::PlanRadius: return "radius";
    case FindingSubject::NoSuperelevation: return "noSuperelevation";
    case FindingSubject::SpiralLength: return "spiral";
    case FindingSubject::PlanCurveLength: return "curveLength";
    case FindingSubject::ArcLength: return "arc";
    case FindingSubject::SameDirectionTangent: return "sameWay";
    case FindingSubject::ReverseTangent: return "reverse";
    case FindingSubject::LongTangent: return "long";
    case FindingSubject::CurveCombination: return "combination";
    default: return "profile";
    }
}

const char* severityName(FindingSeverity s)
{
    switch (s) {
    case FindingSeverity::BreaksLimit: return "breaks";
    case FindingSeverity::BelowGeneral: return "below";
    case FindingSeverity::Note: return "note";
    case FindingSeverity::NotChecked: return "not checked";
    }
    return "?";
}

// "radius below #1 300 400": subject, severity, point, value, required.
QStringList describe(const std::vector<DesignFinding>& findings)
{
    QStringList out;
    for (const DesignFinding& f : findings)
        out << QStringLiteral("%1 %2 #%3 %4 %5")
                   .arg(subjectName(f.subject), severityName(f.severity))
                   .arg(f.point)
                   .arg(QString::number(f.value, 'f', 3), QString::number(f.required, 'f', 3));
    return out;
}

}  // namespace

class TestPlanCheck : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void messagesNameTheFigures();
    void unknownSpeedChecksNothing();
    void verticalCurvesWithinHorizontalOnes();
};

void TestPlanCheck::rules_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QStringList>("expected");

    // 80 km/h: R 400 / 250, no superelevation from 2500, spiral 70, 平曲线
    // 400 / 140, arc 70, small deflections 1000/α, straights 480 / 160 / 1600.
    // Right angles of R 500 with spirals of 70: T 535, L 855 on legs of 1000.
    QTest::newRow("80 holds") << 80 << oneCurve(90, 500, 70, 70, 1000) << QStringList{};
    QTest::newRow("80 radius below general") << 80 << oneCurve(90, 300, 70, 70, 1000)
                                             << QStringList{"radius below #1 300.000 400.000"};
    QTest::newRow("80 radius at the limit") << 80 << oneCurve(90, 250, 70, 70, 1000)
                                            << QStringList{"radius below #1 250.000 400.000"};
    QTest::newRow("80 radius breaks the limit") << 80 << oneCurve(90, 249.9, 70, 70, 1000)
                                                << QStringList{"radius breaks #1 249.900 250.000"};
    // 10° on R 2500 without spirals: L = 436.3.
    QTest::newRow("80 no superelevation") << 80 << oneCurve(10, 2500, 0, 0, 1000)
                                          << QStringList{"noSuperelevation note #1 2500.000 2500.000"};
    QTest::newRow("80 spiral short") << 80 << oneCurve(90, 500, 69.99, 70, 1000)
                                     << QStringList{"spiral breaks #1 69.990 70.000"};
    QTest::newRow("80 spirals missing") << 80 << oneCurve(90, 500, 0, 0, 1000)
                                        << QStringList{"spiral breaks #1 0.000 70.000", "spiral breaks #1 0.000 70.000"};
    // 3° on R 5000: L = 261.8, below 400, and below 1000/3 = 333.333.
    QTest::newRow("80 small deflection")
        << 80 << oneCurve(3, 5000, 0, 0, 1000)
        << QStringList{"noSuperelevation note #1 5000.000 2500.000", "curveLength below #1 261.799 400.000",
                       "curveLength breaks #1 261.799 333.333"};
    // 1° on R 20000: L = 349.1, below 1000/2 (1° counts as 2°).
    QTest::newRow("80 deflection below 2°")
        << 80 << oneCurve(1, 20000, 0, 0, 1000)
        << QStringList{"noSuperelevation note #1 20000.000 2500.000", "curveLength below #1 349.066 400.000",
                       "curveLength breaks #1 349.066 500.000"};
    // 5° on R 5000: L = 436.3 holds both.
    QTest::newRow("80 small deflection holds") << 80 << oneCurve(5, 5000, 0, 0, 1000)
                                               << QStringList{"noSuperelevation note #1 5000.000 2500.000"};
    // T = (R + p) tan 45° + q = 500.408 + 34.994 = 535.403 on legs of 2200 m.
    QTest::newRow("80 long straights") << 80 << oneCurve(90, 500, 70, 70, 2200)
                                       << QStringList{"long note #0 1664.597 1600.000", "long note #1 1664.597 1600.000"};
    QTest::newRow("80 same way, 300 m") << 80 << twoCurves(true, 300)
                                        << QStringList{"sameWay below #1 300.000 480.000"};
    QTest::newRow("80 same way, 480 m") << 80 << twoCurves(true, 480) << QStringList{};
    QTest::newRow("80 reverse, 100 m") << 80 << twoCurves(false, 100)
                                       << QStringList{"reverse below #1 100.000 160.000"};
    QTest::newRow("80 reverse, 160 m") << 80 << twoCurves(false, 160) << QStringList{};
    // An S-curve: spirals of A = √(500 × 100) = 223.607 meeting directly,
    // or with a straight of at most (A1 + A2)/40 = 11.180 between them.
    QTest::newRow("80 S-curve") << 80 << twoCurves(false, 0) << QStringList{};
    QTest::newRow("80 S-curve, 11 m") << 80 << twoCurves(false, 11) << QStringList{};
    QTest::newRow("80 S-curve, 12 m") << 80 << twoCurves(false, 12) << QStringList{"reverse below #1 12.000 160.000"};
    // Joined the same way is no S-curve.
    QTest::newRow("80 same way joined") << 80 << twoCurves(true, 0) << QStringList{"sameWay below #1 0.000 480.000"};

    // 120 km/h: R 1000 / 650, spiral 100, 平曲线 600 / 200, straights 720 / 240 / 2400.
    QTest::newRow("120 radius below general, spiral short")
        << 120 << oneCurve(60, 800, 90, 100, 2000)
        << QStringList{"radius below #1 800.000 1000.000", "spiral breaks #1 90.000 100.000"};
    QTest::newRow("120 reverse, 200 m") << 120 << twoCurves(false, 200, 2000)
                                        << QStringList{"radius breaks #1 500.000 650.000",
                                                       "reverse below #1 200.000 240.000",
                                                       "radius breaks #2 500.000 650.000"};

    // 40 km/h: R 100 / 60, no superelevation from 600, spiral 40, 平曲线
    // 200 / 70, arc 35; no straight rules below 60 km/h but the long one (800).
    // 30° on R 100 with spirals of 40: L = 92.4, the arc 12.4.
    QTest::newRow("40 short curve") << 40 << oneCurve(30, 100, 40, 40, 500)
                                    << QStringList{"curveLength below #1 92.360 200.000", "arc below #1 12.360 35.000"};
    // 6° on R 600: L = 62.8, below 70, and below 500/6 = 83.333.
    QTest::newRow("40 curve breaks")
        << 40 << oneCurve(6, 600, 0, 0, 500)
        << QStringList{"noSuperelevation note #1 600.000 600.000", "curveLength breaks #1 62.832 70.000",
                       "curveLength breaks #1 62.832 83.333"};
    QTest::newRow("40 reverse, 10 m") << 40 << twoCurves(false, 10, 700)
                                      << QStringList{};

    // 20 km/h: R 30 / 15, no superelevation from 150, 平曲线 100 / 40; a 四级公路
    // may go without spirals.
    QTest::newRow("20 without spirals") << 20 << oneCurve(90, 80, 0, 0, 300) << QStringList{};
    QTest::newRow("30 needs spirals")
        << 30 << oneCurve(90, 80, 0, 0, 300)
        << QStringList{"spiral breaks #1 0.000 30.000", "spiral breaks #1 0.000 30.000",
                       "curveLength below #1 125.664 150.000"};
}

void TestPlanCheck::rules()
{
    QFETCH(int, speed);
    QFETCH(Points, points);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(checkPlan(built(points), speed)).join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void TestPlanCheck::messagesNameTheFigures()
{
    // R 200 also makes a curve of 384.159 m, below 400.
    const std::vector<DesignFinding> radius = checkPlan(built(oneCurve(90, 200, 70, 70, 1000)), 80);
    QCOMPARE(radius.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(radius.front().message),
             QStringLiteral("JD1（K1+000.000）：圆曲线半径 200.000 m 小于极限值 250 m，不满足规范要求。"));
    const std::vector<DesignFinding> general = checkPlan(built(oneCurve(90, 300, 70, 70, 1000)), 80);
    QCOMPARE(QString::fromStdString(general.front().message),
             QStringLiteral("JD1（K1+000.000）：圆曲线半径 300.000 m 小于一般值 400 m（满足极限值 250 m）。"));
    const std::vector<DesignFinding> reverse = checkPlan(built(twoCurves(false, 100)), 80);
    QVERIFY(QString::fromStdString(reverse.front().message)
                .startsWith(QStringLiteral("JD1 与 JD2 之间（K1+334.582 至 K1+434.582）反向曲线间的直线长 100.000 m 小于 2V = 160 m")));
    QCOMPARE(reverse.front().station, built(twoCurves(false, 100)).curves()[1].hz);
    const std::vector<DesignFinding> small = checkPlan(built(oneCurve(1, 20000, 0, 0, 1000)), 80);
    QCOMPARE(QString::fromStdString(small.back().message),
             QStringLiteral("JD1（K1+000.000）：转角 1°00′00″ 不大于 7°，平曲线长度 349.066 m 小于 1000/α = 500.000 m"
                            "（α 小于 2° 时按 2° 计），不满足规范要求。"));
    for (const DesignFinding& f : small)
        QVERIFY(isPlanSubject(f.subject));
}

void TestPlanCheck::unknownSpeedChecksNothing()
{
    QVERIFY(checkPlan(built(oneCurve(90, 10, 0, 0, 1000)), 70).empty());
    QCOMPARE(planSpeedTable().size(), std::size_t(7));
    QCOMPARE(planLimitsForSpeed(60)->radiusLimit, 125.0);
}

void TestPlanCheck::verticalCurvesWithinHorizontalOnes()
{
    // JD1's curve of R 300 without spirals runs from ZY K0+700 to YZ K1+171.239.
    const HorizontalAlignment plan = built({at(0, 0), at(1000, 0, 300), at(1000, 1000)});
    const std::vector<VerticalCurveSpan> spans = {
        {1, 400, 350, 450},     // on the straight before it: no combination
        {2, 800, 700, 900},     // inside, from ZY on
        {3, 1100, 1050, 1171.2389},  // inside, to YZ as printed
        {4, 1200, 1150, 1250},  // reaches out of it
        {5, 660, 620, 700.5},   // reaches into it
    };
    const std::vector<DesignFinding> found = checkCurveCombination(plan, spans);
    QCOMPARE(found.size(), std::size_t(2));
    QCOMPARE(found[0].subject, FindingSubject::CurveCombination);
    QCOMPARE(found[0].severity, FindingSeverity::Note);
    QCOMPARE(found[0].point, 1);
    QCOMPARE(found[0].station, 1150.0);
    QCOMPARE(QString::fromStdString(found[0].message),
             QStringLiteral("第5点（K1+200.000）的竖曲线（K1+150.000 至 K1+250.000）未全在 JD1 的平曲线"
                            "（K0+700.000 至 K1+171.239）之内，宜平包竖。"));
    QCOMPARE(found[1].station, 620.0);

    // From a profile: its curves' ends.
    auto profile = VerticalAlignment::build({{0, 100, 0}, {800, 108, 6000}, {1600, 100, 0}});
    const std::vector<VerticalCurveSpan> fromProfile = verticalCurveSpans(std::get<VerticalAlignment>(profile));
    QCOMPARE(fromProfile.size(), std::size_t(1));
    QCOMPARE(fromProfile[0].point, 1);
    QCOMPARE(fromProfile[0].bvc, 740.0);  // T = R |Δg| / 2 = 6000 × 0.02 / 2 = 60
    QCOMPARE(fromProfile[0].evc, 860.0);
    QVERIFY(checkCurveCombination(plan, fromProfile).empty());
}

QTEST_GUILESS_MAIN(TestPlanCheck)
#include "tst_plan_check.moc"
