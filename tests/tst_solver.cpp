#include <QtTest>

#include <bit>
#include <cmath>
#include <random>

#include "calc/solver.h"

using talvenor::CalcState;
using talvenor::CurveKind;
using talvenor::solve;

Q_DECLARE_METATYPE(talvenor::CurveKind)

namespace {

CalcState inputs(double bLc, double bGc, double i1, double i2, double R, double jLc)
{
    CalcState s;
    s.bLc = bLc;
    s.bGc = bGc;
    s.i1 = i1;
    s.i2 = i2;
    s.R = R;
    s.jLc = jLc;
    return s;
}

// Exact comparison, the sign of a zero included.
bool same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

}  // namespace

class TestSolver : public QObject {
    Q_OBJECT
private slots:
    void results_data();
    void results();
    void zeroSigns_data();
    void zeroSigns();
    void invariantsHoldOnRandomInputs();
};

void TestSolver::results_data()
{
    QTest::addColumn<double>("bLc");
    QTest::addColumn<double>("bGc");
    QTest::addColumn<double>("i1");
    QTest::addColumn<double>("i2");
    QTest::addColumn<double>("R");
    QTest::addColumn<double>("jLc");
    QTest::addColumn<double>("i");
    QTest::addColumn<double>("QXD");
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("E");
    QTest::addColumn<double>("TT");
    QTest::addColumn<double>("EE");
    QTest::addColumn<int>("K");
    QTest::addColumn<double>("jGc");
    QTest::addColumn<CurveKind>("kind");

    QTest::newRow("crest") << 1000.0 << 100.0 << 0.02 << -0.01 << 10000.0 << 1100.0  //
                           << -0.01 << 99.0 << 150.0 << -1.125 << 50.0 << -0.125 << -1 << 98.875
                           << CurveKind::Crest;
    QTest::newRow("sag, point before") << 500.0 << 50.0 << -0.01 << 0.01 << 10000.0 << 450.0  //
                                       << -0.01 << 50.5 << 100.0 << 0.5 << 50.0 << 0.125 << 1
                                       << 50.625 << CurveKind::Sag;
    QTest::newRow("sag, point after") << 500.0 << 50.0 << -0.01 << 0.01 << 10000.0 << 550.0  //
                                      << 0.01 << 50.5 << 100.0 << 0.5 << 50.0 << 0.125 << 1
                                      << 50.625 << CurveKind::Sag;
    // At the grade change point the left grade applies and the ordinate is E.
    QTest::newRow("at the grade change point") << 500.0 << 50.0 << -0.01 << 0.01 << 10000.0 << 500.0
                                               << -0.01 << 50.0 << 100.0 << 0.5 << 100.0 << 0.5 << 1
                                               << 50.5 << CurveKind::Sag;
    QTest::newRow("crest at the grade change point")
        << 1000.0 << 100.0 << 0.02 << -0.01 << 10000.0 << 1000.0  //
        << 0.02 << 100.0 << 150.0 << -1.125 << 150.0 << -1.125 << -1 << 98.875 << CurveKind::Crest;
    QTest::newRow("exactly at the tangent point")
        << 500.0 << 50.0 << -0.01 << 0.01 << 10000.0 << 600.0  //
        << 0.01 << 51.0 << 100.0 << 0.5 << 0.0 << 0.0 << 1 << 51.0 << CurveKind::Sag;
    QTest::newRow("outside the curve") << 500.0 << 50.0 << -0.01 << 0.01 << 10000.0 << 700.0  //
                                       << 0.01 << 52.0 << 100.0 << 0.5 << -100.0 << 0.0 << 1
                                       << 52.0 << CurveKind::Sag;
    QTest::newRow("no radius") << 1000.0 << 100.0 << 0.02 << -0.01 << 0.0 << 1100.0  //
                               << -0.01 << 99.0 << 0.0 << 0.0 << -100.0 << -0.0 << -1 << 99.0
                               << CurveKind::StraightGrade;
    QTest::newRow("negative radius") << 1000.0 << 100.0 << -0.01 << 0.02 << -5000.0 << 900.0  //
                                     << -0.01 << 101.0 << 0.0 << 0.0 << -100.0 << 0.0 << 1 << 101.0
                                     << CurveKind::StraightGrade;
    QTest::newRow("equal grades") << 1000.0 << 100.0 << 0.02 << 0.02 << 10000.0 << 1050.0  //
                                  << 0.02 << 101.0 << 0.0 << -0.0 << -50.0 << -0.0 << -1 << 101.0
                                  << CurveKind::Unclassified;
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0  //
                              << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << -0.0 << -1 << 0.0
                              << CurveKind::StraightGrade;
}

void TestSolver::results()
{
    QFETCH(double, bLc);
    QFETCH(double, bGc);
    QFETCH(double, i1);
    QFETCH(double, i2);
    QFETCH(double, R);
    QFETCH(double, jLc);
    CalcState s = inputs(bLc, bGc, i1, i2, R, jLc);
    const CurveKind got = solve(s);

    QFETCH(double, i);
    QFETCH(double, QXD);
    QFETCH(double, T);
    QFETCH(double, E);
    QFETCH(double, TT);
    QFETCH(double, EE);
    QFETCH(int, K);
    QFETCH(double, jGc);
    QFETCH(CurveKind, kind);
    QVERIFY2(same(s.i, i), qPrintable(QString::number(s.i, 'g', 17)));
    QVERIFY2(same(s.QXD, QXD), qPrintable(QString::number(s.QXD, 'g', 17)));
    QVERIFY2(same(s.T, T), qPrintable(QString::number(s.T, 'g', 17)));
    QVERIFY2(same(s.E, E), qPrintable(QString::number(s.E, 'g', 17)));
    QVERIFY2(same(s.TT, TT), qPrintable(QString::number(s.TT, 'g', 17)));
    QVERIFY2(same(s.EE, EE), qPrintable(QString::number(s.EE, 'g', 17)));
    QCOMPARE(int(s.K), K);
    QVERIFY2(same(s.jGc, jGc), qPrintable(QString::number(s.jGc, 'g', 17)));
    QCOMPARE(got, kind);
    // The inputs are left as they were.
    QVERIFY(same(s.bLc, bLc) && same(s.bGc, bGc) && same(s.i1, i1) && same(s.i2, i2)
            && same(s.R, R) && same(s.jLc, jLc));
}

// Without a curve E is an unsigned zero even on a crest; ordinates outside
// the curve carry the sign of K.
void TestSolver::zeroSigns_data()
{
    QTest::addColumn<double>("R");
    QTest::addColumn<bool>("eNegativeZero");
    QTest::newRow("zero radius") << 0.0 << false;
    QTest::newRow("negative radius") << -1.0 << false;
    QTest::newRow("negative zero radius") << -0.0 << false;
}

void TestSolver::zeroSigns()
{
    QFETCH(double, R);
    QFETCH(bool, eNegativeZero);
    CalcState s = inputs(1000, 100, 0.02, -0.01, R, 1100);
    solve(s);
    QCOMPARE(s.E, 0.0);
    QCOMPARE(std::signbit(s.E), eNegativeZero);
    QVERIFY(std::signbit(s.EE));  // 0 * K with K = -1
}

void TestSolver::invariantsHoldOnRandomInputs()
{
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> chainage(-50000, 50000);
    std::uniform_real_distribution<double> grade(-0.12, 0.12);
    std::uniform_real_distribution<double> radius(-2000, 60000);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int n = 0; n < 100000; ++n) {
        const double bLc = chainage(random);
        const double i1 = grade(random);
        // Every few cases: equal grades, a point on the grade change point,
        // or no curve, since those are where the comparisons decide.
        const int special = pick(random);
        const double i2 = special == 0 ? i1 : grade(random);
        const double R = special == 1 ? 0.0 : radius(random);
        const double jLc = special == 2 ? bLc : bLc + chainage(random) / 100;
        CalcState s = inputs(bLc, chainage(random) / 100, i1, i2, R, jLc);
        const CurveKind kind = solve(s);

        const QString where = QStringLiteral("case %1").arg(n);
        QVERIFY2(s.T >= 0, qPrintable(where));
        QVERIFY2(s.TT <= s.T, qPrintable(where));
        if (s.TT <= 0)
            QVERIFY2(s.EE == 0, qPrintable(where));
        if (R <= 0) {
            QVERIFY2(s.E == 0 && s.EE == 0 && !std::signbit(s.E), qPrintable(where));
            QCOMPARE(kind, CurveKind::StraightGrade);
        }
        QCOMPARE(int(s.K), i2 > i1 ? 1 : -1);
        if (s.E != 0)
            QVERIFY2((s.E > 0) == (s.K > 0), qPrintable(where));
        if (s.EE != 0)
            QVERIFY2((s.EE > 0) == (s.K > 0), qPrintable(where));
        QVERIFY2(std::fabs(s.EE) <= std::fabs(s.E), qPrintable(where));
        QVERIFY2(same(s.jGc, s.QXD + s.EE), qPrintable(where));
        if (R > 0)
            QCOMPARE(kind, i2 > i1 ? CurveKind::Sag : i2 < i1 ? CurveKind::Crest : CurveKind::Unclassified);
    }
}

QTEST_APPLESS_MAIN(TestSolver)
#include "tst_solver.moc"
