#include <QtTest>

#include "calc/design_check.h"
#include "calc/station_text.h"
#include "calc/vertical_alignment.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
Q_DECLARE_METATYPE(Points)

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
    case FindingSubject::MinElevation:
        return "minElevation";
    case FindingSubject::MaxElevation:
        return "maxElevation";
    }
    return "?";
}

// "crest limit #2 2800.000 < 3000": subject, severity, point number, value, required.
QString describe(const DesignFinding& f)
{
    return QStringLiteral("%1 %2 #%3 %4 %5")
        .arg(subjectName(f.subject), f.severity == FindingSeverity::BreaksLimit ? "limit" : "general")
        .arg(f.point + 1)
        .arg(QString::fromStdString(formatFixed3(f.value)))
        .arg(f.required);
}

}  // namespace

class TestDesignCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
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
                                                      << QStringList{};
    QTest::newRow("80: rising grade above the maximum")
        << 80 << Points{{0, 0, 0}, {400, 24, 0}, {800, 24, 0}} << QStringList{"grade limit #1 6.000 5"};
    QTest::newRow("80: falling grade above the maximum by magnitude")
        << 80 << Points{{0, 24, 0}, {400, 24, 0}, {800, 0, 0}} << QStringList{"grade limit #2 -6.000 5"};
    // 1 %, -2 %, 1 %: the inner grade is 150 m long.
    QTest::newRow("80: short grade between grade change points")
        << 80 << Points{{0, 0, 0}, {300, 3, 0}, {450, 0, 0}, {800, 3.5, 0}}
        << QStringList{"gradeLength limit #2 150.000 200"};
    QTest::newRow("80: short first and last grades are cut by the ends")
        << 80 << Points{{0, 0, 0}, {50, 0.5, 0}, {450, -7.5, 0}, {500, -7, 0}} << QStringList{};
    QTest::newRow("120: crest radius below the limit")
        << 120 << crest(10000)
        << QStringList{"crest limit #2 10000.000 11000"};
    // 9.5 % then exactly 9 %: a 1.5 m curve.
    QTest::newRow("20: grade above the maximum and short curve")
        << 20 << Points{{0, 0, 0}, {200, 19, 300}, {400, 37, 0}}
        << QStringList{"grade limit #1 9.500 9", "length limit #2 1.500 20"};
}

void TestDesignCheck::findings()
{
    QFETCH(int, speed);
    QFETCH(Points, points);
    QFETCH(QStringList, expected);
    const VerticalAlignment a = buildValid(points);
    const auto findings = checkDesign(a, speed);

    QStringList got;
    for (const DesignFinding& f : findings) {
        got << describe(f);
        // The message names the point or grade, the value, the requirement and the severity.
        const QString message = QString::fromStdString(f.message);
        QVERIFY2(message.contains(QStringLiteral("第%1").arg(f.point + 1)), f.message.c_str());
        QVERIFY2(message.contains(QString::fromStdString(formatFixed3(f.value))), f.message.c_str());
        QVERIFY2(message.contains(QString::number(f.required)), f.message.c_str());
        if (f.severity == FindingSeverity::BreaksLimit)
            QVERIFY2(message.contains("不满足规范要求"), f.message.c_str());
        else
            QVERIFY2(message.contains("一般值") && !message.contains("不满足"), f.message.c_str());
    }
    QCOMPARE(got, expected);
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
