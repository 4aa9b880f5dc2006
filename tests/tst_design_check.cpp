#include <QtTest>

#include "calc/design_check.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
using Ground = std::vector<GroundPoint>;
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(Ground)

namespace {

const char* subjectName(FindingSubject s)
{
    switch (s) {
    case FindingSubject::CrestRadius:
        return "crest";
    case FindingSubject::SagRadius:
        return "sag";
    case FindingSubject::CurveLength:
        return "length";
    case FindingSubject::Grade:
        return "grade";
    case FindingSubject::GradeLength:
        return "gradeLength";
    case FindingSubject::MissingCurve:
        return "missingCurve";
    case FindingSubject::MaxGradeLength:
        return "maxLength";
    case FindingSubject::SteepGrades:
        return "steepGrades";
    case FindingSubject::DrainageGrade:
        return "drainage";
    case FindingSubject::AverageGrade:
        return "average";
    case FindingSubject::MinElevation:
        return "minElevation";
    case FindingSubject::MaxElevation:
        return "maxElevation";
    case FindingSubject::OutsideProfile:
        return "outsideProfile";
    default:  // the plan's (tst_plan_check)
        return "plan";
    }
}

// "crest limit #2 2800.000 3000": subject, severity, point number, value, required.
QString describe(const DesignFinding& f)
{
    return QStringLiteral("%1 %2 #%3 %4 %5")
        .arg(subjectName(f.subject), f.severity == FindingSeverity::BreaksLimit ? "limit" : "general")
        .arg(f.point + 1)
        .arg(QString::fromStdString(formatFixed3(f.value)))
        .arg(f.required);
}

// Every finding's description, after checking that its message names the
// point or grade, the value, the requirement and the severity.
QStringList described(const std::vector<DesignFinding>& findings)
{
    QStringList got;
    for (const DesignFinding& f : findings) {
        got << describe(f);
        const QString message = QString::fromStdString(f.message);
        if (!message.contains(QStringLiteral("第%1").arg(f.point + 1))
            || !message.contains(QString::fromStdString(formatFixed3(f.value)))
            || !message.contains(QString::number(f.required)))
            got << QStringLiteral("message without its figures: ") + message;
        const bool limit = f.severity == FindingSeverity::BreaksLimit;
        if (limit != message.contains("不满足规范要求") || limit == message.contains("一般值"))
            got << QStringLiteral("message with another severity: ") + message;
    }
    return got;
}

// At 40 km/h, `periods` times a 7 % grade `steep` metres long and a 3 %
// easing grade `easing` metres long, with 2500 m curves (T = 50 m) between;
// elevations typed to the micrometre.
Points climb(int periods, double steep, double easing)
{
    const auto typed = [](double metres) { return std::round(metres * 1e6) / 1e6; };
    Points points{{0, 0, 0}};
    double s = 0, z = 0;
    for (int k = 0; k < periods; ++k) {
        s += steep;
        z = typed(z + 0.07 * steep);
        points.push_back({s, z, 2500});
        s += easing;
        z = typed(z + 0.03 * easing);
        points.push_back({s, z, 2500});
    }
    points.back().radius = 0;
    return points;
}

}  // namespace

class TestDesignCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void drainageInCut_data();
    void drainageInCut();
    void messagesSayWhereLimitsComeFrom();
    void unknownSpeedGivesNothing();
    void limitsTightenWithSpeed();
};

void TestDesignCheck::findings_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<Points>("points");
    QTest::addColumn<QStringList>("expected");

    // +3 % then -2 % (a 5 % change) through K0+400.
    const auto crest = [](double radius) { return Points{{0, 0, 0}, {400, 12, radius}, {800, 4, 0}}; };
    // -3 % then +2 %.
    const auto sag = [](double radius) { return Points{{0, 12, 0}, {400, 0, radius}, {800, 8, 0}}; };

    QTest::newRow("80: everything met") << 80 << crest(5000) << QStringList{};
    QTest::newRow("80: exactly the general radius") << 80 << crest(4500) << QStringList{};
    QTest::newRow("80: crest radius below the general value")
        << 80 << crest(4000) << QStringList{"crest general #2 4000.000 4500"};
    QTest::newRow("80: crest radius and length below their limits")
        << 80 << crest(2800)
        << QStringList{"crest limit #2 2800.000 3000", "length general #2 140.000 170"};
    QTest::newRow("80: sag radius and length below the general values")
        << 80 << sag(2500) << QStringList{"sag general #2 2500.000 3000", "length general #2 125.000 170"};
    QTest::newRow("80: sag radius below its limit") << 80 << sag(1800)
                                                    << QStringList{"sag limit #2 1800.000 2000",
                                                                   "length general #2 90.000 170"};
    // A 1 % change at R = 6000 is a 60 m curve.
    QTest::newRow("80: curve shorter than the minimum length")
        << 80 << Points{{0, 0, 0}, {400, -4, 6000}, {800, -4, 0}} << QStringList{"length limit #2 60.000 70"};
    QTest::newRow("80: grade exactly at the maximum") << 80 << Points{{0, 0, 0}, {400, 20, 0}, {800, 20, 0}}
                                                      << QStringList{"missingCurve limit #2 5.000 0"};
    QTest::newRow("80: rising grade above the maximum")
        << 80 << Points{{0, 0, 0}, {400, 24, 0}, {800, 24, 0}}
        << QStringList{"grade limit #1 6.000 5", "missingCurve limit #2 6.000 0"};
    QTest::newRow("80: falling grade above the maximum by magnitude")
        << 80 << Points{{0, 24, 0}, {400, 24, 0}, {800, 0, 0}}
        << QStringList{"missingCurve limit #2 6.000 0", "grade limit #2 -6.000 5"};
    // 1 %, -2 %, 1 %: the inner grade is 150 m long.
    QTest::newRow("80: short grade between grade change points")
        << 80 << Points{{0, 0, 0}, {300, 3, 0}, {450, 0, 0}, {800, 3.5, 0}}
        << QStringList{"missingCurve limit #2 3.000 0", "gradeLength limit #2 150.000 200",
                       "missingCurve limit #3 3.000 0"};
    QTest::newRow("80: short first and last grades are cut by the ends")
        << 80 << Points{{0, 0, 0}, {50, 0.5, 0}, {450, -7.5, 0}, {500, -7, 0}}
        << QStringList{"missingCurve limit #2 3.000 0", "missingCurve limit #3 3.000 0"};
    QTest::newRow("120: crest radius below the limit")
        << 120 << crest(10000)
        << QStringList{"crest limit #2 10000.000 11000"};
    // 9.5 % then exactly 9 %: a 1.5 m curve.
    QTest::newRow("20: grade above the maximum and short curve")
        << 20 << Points{{0, 0, 0}, {200, 19, 300}, {400, 37, 0}}
        << QStringList{"grade limit #1 9.500 9", "steepGrades limit #1 1.467 1", "length limit #2 1.500 20"};

    // A change of grade asks for a curve; equal grades are one grade, whose
    // point needs none and takes none (100.1, 101.2, 102.3 every 110 m).
    QTest::newRow("80: grade change without a curve")
        << 80 << Points{{0, 0, 0}, {400, 8, 0}, {800, 4, 0}} << QStringList{"missingCurve limit #2 3.000 0"};
    QTest::newRow("80: equal grades need no curve")
        << 80 << Points{{0, 100.1, 0}, {110, 101.2, 0}, {220, 102.3, 0}} << QStringList{};
    QTest::newRow("80: equal grades take no curve, so no curve is too short")
        << 80 << Points{{0, 100.1, 0}, {110, 101.2, 8000}, {220, 102.3, 0}} << QStringList{};
    // Equal grades are one grade for its length too: 2 × 150 m of 5 %, not two
    // grades shorter than the minimum of 200 m.
    QTest::newRow("80: a grade through a point without a change is one grade")
        << 80 << Points{{0, 0, 0}, {400, 8, 6000}, {550, 15.5, 0}, {700, 23, 4500}, {1400, 16, 0}}
        << QStringList{};

    // 最大坡长 at 80 km/h: 5 % 700 m, 6 % 500 m, 4.5 % between 4 % 900 m and 5 % 700 m.
    QTest::newRow("80: grade longer than its maximum")
        << 80 << Points{{0, 0, 0}, {800, 40, 0}} << QStringList{"maxLength limit #1 800.000 700"};
    QTest::newRow("80: grade exactly its maximum length") << 80 << Points{{0, 0, 0}, {700, 35, 0}} << QStringList{};
    QTest::newRow("80: interpolated maximum broken")
        << 80 << Points{{0, 0, 0}, {900, 40.5, 0}} << QStringList{"maxLength limit #1 900.000 800"};
    QTest::newRow("80: interpolated maximum met exactly") << 80 << Points{{0, 0, 0}, {800, 36, 0}} << QStringList{};
    QTest::newRow("80: steeper than listed takes the steepest's length")
        << 80 << Points{{0, 0, 0}, {600, 42, 0}}
        << QStringList{"grade limit #1 7.000 5", "maxLength limit #1 600.000 500"};
    QTest::newRow("120: a 3 % grade 1200 m long") << 120 << Points{{0, 0, 0}, {1200, 36, 0}}
                                                 << QStringList{"maxLength limit #1 1200.000 900"};
    QTest::newRow("80: gentler than listed has no maximum") << 80 << Points{{0, 0, 0}, {5000, 145, 0}}
                                                            << QStringList{};

    // Steep grades one after the other: 500 / 700 + 400 / 900 = 73 / 63.
    QTest::newRow("80: steep grades without an easing grade")
        << 80 << Points{{0, 0, 0}, {500, 25, 20000}, {900, 41, 0}} << QStringList{"steepGrades limit #1 1.159 1"};
    QTest::newRow("80: steep grades adding up to exactly their maximums")
        << 80 << Points{{0, 0, 0}, {350, 17.5, 20000}, {800, 35.5, 0}} << QStringList{};
    QTest::newRow("80: steep grades separated by an easing grade")
        << 80 << Points{{0, 0, 0}, {500, 25, 6000}, {700, 29, 9000}, {1100, 45, 0}} << QStringList{};

    // 平均纵坡 at 40 km/h: 225 m up in 3.9 km is 5.769 %, and the steepest
    // 3 km (four periods and 400 m of 7 %) 178 m up is 5.933 %.
    QTest::newRow("40: average grade of a long climb") << 40 << climb(6, 450, 200)
                                                        << QStringList{"average general #1 5.769 5.5",
                                                                       "average general #1 5.933 5.5"};
    // Periods of 750 m rising 41.25 m: the whole climb and every 3 km at exactly 5.5 %.
    QTest::newRow("40: average grade exactly at its maximum") << 40 << climb(6, 468.75, 281.25) << QStringList{};
}

void TestDesignCheck::findings()
{
    QFETCH(int, speed);
    QFETCH(Points, points);
    QFETCH(QStringList, expected);
    QCOMPARE(described(checkDesign(buildValid(points), speed)), expected);
}

void TestDesignCheck::drainageInCut_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Ground>("ground");
    QTest::addColumn<QStringList>("expected");
    const Points gentle{{0, 100, 0}, {1000, 102, 0}};  // 0.2 %
    const Ground above{{0, 103}, {500, 103.5}, {1000, 104}};
    QTest::newRow("gentle grade in cut") << gentle << above << QStringList{"drainage general #1 0.200 0.3"};
    QTest::newRow("exactly the drainage minimum") << Points{{0, 100, 0}, {1000, 103, 0}} << above << QStringList{};
    QTest::newRow("gentle grade on fill") << gentle << Ground{{0, 99}, {1000, 99}} << QStringList{};
    QTest::newRow("ground on the design line") << gentle << Ground{{0, 100}, {400, 100.8}, {1000, 102}}
                                               << QStringList{};
    QTest::newRow("no ground line") << gentle << Ground{} << QStringList{};
    // Only the straight part between the curves counts: the ground rises
    // above the design line within the curve at K0+500 only.
    QTest::newRow("cut within a curve only")
        << Points{{0, 100, 0}, {500, 101, 20000}, {1000, 112, 0}}
        << Ground{{0, 99}, {300, 99.5}, {500, 101}, {1000, 111}} << QStringList{};
}

void TestDesignCheck::drainageInCut()
{
    QFETCH(Points, points);
    QFETCH(Ground, ground);
    QFETCH(QStringList, expected);
    const GroundLine line(ground);
    QCOMPARE(described(checkDesign(buildValid(points), 80, &line)), expected);
}

void TestDesignCheck::messagesSayWhereLimitsComeFrom()
{
    auto message = [](int speed, const Points& points, const Ground& ground = {}) {
        const GroundLine line(ground);
        const auto findings = checkDesign(buildValid(points), speed, &line);
        return findings.empty() ? QString() : QString::fromStdString(findings.back().message);
    };
    QVERIFY(message(80, {{0, 0, 0}, {900, 40.5, 0}}).contains("按 4% 的 900 m 与 5% 的 700 m 线性内插"));
    QVERIFY(message(80, {{0, 0, 0}, {600, 42, 0}}).contains("按其取值"));
    QVERIFY(message(80, {{0, 0, 0}, {500, 25, 20000}, {900, 41, 0}}).contains("未设缓和坡段"));
    const QString cut = message(80, {{0, 100, 0}, {1000, 102, 0}}, {{0, 103}, {500, 103.5}, {1000, 104}});
    QVERIFY2(cut.contains("K0+000.000 处挖深 3.000 m") && cut.contains("排水"), qPrintable(cut));
    const QString average = message(40, climb(6, 450, 200));
    QVERIFY2(average.contains("连续上坡") && average.contains("K0+000.000 至 K3+000.000")
                 && average.contains("二、三、四级公路越岭路线"),
             qPrintable(average));
    Points falling = climb(6, 450, 200);
    for (AlignmentPoint& p : falling)
        p.elevation = -p.elevation;
    QVERIFY(message(40, falling).contains("连续下坡"));
    // Not a rule above 80 km/h.
    for (const DesignFinding& f : checkDesign(buildValid(climb(6, 450, 200)), 100))
        QVERIFY(f.subject != FindingSubject::AverageGrade);
}

void TestDesignCheck::unknownSpeedGivesNothing()
{
    const VerticalAlignment a = buildValid({{0, 0, 0}, {400, 40, 0}});  // 10 %
    QVERIFY(!checkDesign(a, 20).empty());
    QVERIFY(checkDesign(a, 50).empty());
    QVERIFY(limitsForSpeed(50) == nullptr);
}

// Typing slips in the standard's table show up as a faster road allowing less.
void TestDesignCheck::limitsTightenWithSpeed()
{
    const auto table = designSpeedTable();
    QCOMPARE(table.size(), std::size_t(7));
    for (std::size_t k = 0; k < table.size(); ++k) {
        const DesignSpeedLimits& l = table[k];
        QCOMPARE(limitsForSpeed(l.speedKmh), &l);
        QVERIFY(l.crestRadiusGeneral > l.crestRadiusLimit && l.sagRadiusGeneral > l.sagRadiusLimit
                && l.curveLengthGeneral > l.curveLengthMin);
        if (k == 0)
            continue;
        const DesignSpeedLimits& faster = table[k - 1];
        QVERIFY(faster.speedKmh > l.speedKmh);
        QVERIFY(faster.maxGradePercent < l.maxGradePercent);
        QVERIFY(faster.minGradeLength > l.minGradeLength);
        QVERIFY(faster.crestRadiusGeneral > l.crestRadiusGeneral && faster.crestRadiusLimit > l.crestRadiusLimit);
        QVERIFY(faster.sagRadiusGeneral >= l.sagRadiusGeneral && faster.sagRadiusLimit >= l.sagRadiusLimit);
        QVERIFY(faster.curveLengthGeneral > l.curveLengthGeneral && faster.curveLengthMin > l.curveLengthMin);
    }
}

QTEST_APPLESS_MAIN(TestDesignCheck)
#include "tst_design_check.moc"
