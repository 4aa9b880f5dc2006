#include <QTest>

#include <gmpxx.h>

#include <atomic>
#include <cmath>
#include <random>

#include "calc/design_check.h"
#include "calc/exact_arithmetic.h"
#include "calc/optimiser/grade_line_optimiser.h"
#include "calc/route_feature_check.h"
#include "support/alignments.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::GradeLineResult::Status)

namespace {

GroundLine groundOf(double from, double to, double step, const std::function<double(double)>& level)
{
    std::vector<GroundPoint> points;
    for (double x = from; x < to + 1e-9; x += step)
        points.push_back({x, level(x)});
    return GroundLine(std::move(points));
}

RouteFeature control(const char* name, double station, std::optional<double> low, std::optional<double> high)
{
    RouteFeature f;
    f.name = name;
    f.station = station;
    f.minElevation = low;
    f.maxElevation = high;
    return f;
}

GradeLineProposal proposalOf(const GradeLineRequest& request)
{
    const GradeLineResult result = optimiseGradeLine(request);
    if (result.status != GradeLineResult::Status::Proposal)
        qFatal("no proposal: %s", result.reason.c_str());
    return *result.proposal;
}

// What every proposal must be: a valid alignment over the stretch that the
// design check and the controls pass (no finding at all with general values),
// grade change points on round stations, radii on the radius step, grades
// whole steps (exactly, in rationals) except those a note names, and a cost no
// lower than its bound.
void verifyProposal(const GradeLineRequest& request, const GradeLineProposal& p)
{
    const VerticalAlignment a = buildValid(p.points);
    const std::vector<DesignFinding> findings = checkDesign(a, request.speedKmh, request.features, &request.ground);
    for (const DesignFinding& f : findings)
        QVERIFY2(!request.generalValues && f.severity == FindingSeverity::BelowGeneral
                     && f.subject != FindingSubject::DrainageGrade && f.subject != FindingSubject::AverageGrade,
                 f.message.c_str());
    QVERIFY(checkRouteFeatures(a, request.features).empty());
    const mpq_class step = exact::decimalValue(request.steps.gradePercent) / 100;
    std::size_t offStep = 0;
    for (std::size_t k = 0; k < p.points.size(); ++k) {
        const AlignmentPoint& pt = p.points[k];
        if (k > 0 && k + 1 < p.points.size()) {
            QCOMPARE(std::fmod(pt.chainage, request.steps.station), 0.0);
            QCOMPARE(std::fmod(pt.radius, request.steps.radius), 0.0);
            QVERIFY(pt.radius > 0);
        }
        if (k + 1 < p.points.size()) {
            const mpq_class grade = (exact::decimalValue(p.points[k + 1].elevation) - exact::decimalValue(pt.elevation))
                / (exact::decimalValue(p.points[k + 1].chainage) - exact::decimalValue(pt.chainage));
            const mpq_class steps = grade / step;
            if (steps.get_den() != 1)
                ++offStep;
        }
    }
    QVERIFY2(offStep <= p.notes.size(), "a grade that is not a whole number of steps without a note");
    QVERIFY(p.lowerBound <= p.earthwork.cost());
    QVERIFY(p.lowerBound > 0 || p.earthwork.cost() < 1);
}

}  // namespace

class TestGradeLineOptimiser : public QObject {
    Q_OBJECT

private slots:
    void levelGround_data();
    void levelGround();
    void groundThatIsAGradeLine();
    void humpUnderAControl();
    void fixedEndsAreMetExactly();
    void keptStationsMoveOnlyElevations();
    void randomGrounds();
    void infeasible_data();
    void infeasible();
    void cancelled();
};

// Level ground: the level line on the ground costs nothing, and with the
// design line on the ground nothing is in cut, so the drainage grade is not
// asked for. Held 0.5 m under the ground at one station, the line is in cut
// there, and every grade in cut must then have the drainage grade (0.3 %).
void TestGradeLineOptimiser::levelGround_data()
{
    QTest::addColumn<bool>("heldDown");
    QTest::newRow("free") << false;
    QTest::newRow("held under the ground") << true;
}

void TestGradeLineOptimiser::levelGround()
{
    QFETCH(bool, heldDown);
    GradeLineRequest r;
    r.ground = groundOf(0, 2000, 50, [](double) { return 100.0; });
    if (heldDown)
        r.features.push_back(control("净空", 1000, std::nullopt, 99.5));
    const GradeLineProposal p = proposalOf(r);
    verifyProposal(r, p);
    if (!heldDown) {
        QCOMPARE(p.points.size(), std::size_t(2));
        QCOMPARE(p.points.front().elevation, 100.0);
        QCOMPARE(p.points.back().elevation, 100.0);
        QCOMPARE(p.earthwork.cost(), 0.0);
        return;
    }
    const VerticalAlignment a = buildValid(p.points);
    QVERIFY(a.elevationAt(1000) <= 99.5);
    for (std::size_t k = 0; k + 1 < p.points.size(); ++k) {
        // A grade whose ends lie under the ground lies in cut.
        const bool inCut = p.points[k].elevation < 100 && p.points[k + 1].elevation < 100;
        if (inCut)
            QVERIFY(std::fabs(a.grade(k)) >= 0.003);
    }
}

// Ground that is itself a legal profile at 80 km/h with general values
// (curves of 6000 m and 8000 m, 210 m and 200 m long; grades of 2 %, -1.5 %
// and 1 % on round stations): the proposal follows it with next to no
// earthwork, less than 1 % of a line 0.1 m off the ground all along (12 m
// roadbed × 0.1 m × 2000 m = 2400 m³).
void TestGradeLineOptimiser::groundThatIsAGradeLine()
{
    const VerticalAlignment design =
        buildValid({{0, 100, 0}, {600, 112, 6000}, {1400, 100, 8000}, {2000, 106, 0}});
    GradeLineRequest r;
    r.ground = groundOf(0, 2000, 10, [&](double x) { return design.elevationAt(x); });
    const GradeLineProposal p = proposalOf(r);
    verifyProposal(r, p);
    QVERIFY2(p.earthwork.cutTotal + p.earthwork.fillTotal < 24, std::to_string(p.earthwork.cutTotal + p.earthwork.fillTotal).c_str());
}

// Level ground at 100 m with an overpass at K1+000 that needs the line at
// 106 m: a crest over it, the line down on the ground either side. A hand
// design that keeps the rules costs more than the proposal.
void TestGradeLineOptimiser::humpUnderAControl()
{
    GradeLineRequest r;
    r.ground = groundOf(0, 2000, 50, [](double) { return 100.0; });
    r.features.push_back(control("上跨桥", 1000, 106, std::nullopt));
    const GradeLineProposal p = proposalOf(r);
    verifyProposal(r, p);
    const VerticalAlignment a = buildValid(p.points);
    QVERIFY(a.elevationAt(1000) >= 106);
    bool crest = false;
    for (const PointCurve& c : a.curves())
        crest = crest || (c.kind == CurveKind::Crest && c.bvc <= 1000 && c.evc >= 1000);
    QVERIFY(crest);
    // By hand: up at 4.5 % from K0+700 to a crest at K1+000 (4500 m: 405 m
    // long, E 4.556 m: 108.944 m over the overpass) and down again, sags of
    // 4000 m (180 m long) at the feet.
    const VerticalAlignment hand =
        buildValid({{0, 100, 0}, {700, 100, 4000}, {1000, 113.5, 4500}, {1300, 100, 4000}, {2000, 100, 0}});
    QVERIFY(checkDesign(hand, 80, r.features, &r.ground).empty());
    GradeLineCostModel model;
    makeCostModel(r, model);
    const std::optional<EarthworkQuantities> handCost = model.model->quantities(model.model->heights(hand));
    QVERIFY(p.earthwork.cost() < handCost->cost());
}

// Fixed levels at both ends: the proposal starts and ends exactly there; a
// grade that cannot be round to close on them is named in a note.
void TestGradeLineOptimiser::fixedEndsAreMetExactly()
{
    GradeLineRequest r;
    r.ground = groundOf(0, 1500, 50, [](double x) { return 100 + 3 * std::sin(x / 300); });
    r.startElevation = 100.1237;
    r.endElevation = 98.7771;
    const GradeLineProposal p = proposalOf(r);
    verifyProposal(r, p);
    QCOMPARE(p.points.front().elevation, 100.1237);
    QCOMPARE(p.points.back().elevation, 98.7771);
}

// With stations kept, the proposal's grade changes stand only there (a
// point whose grades come out equal is left out), and it passes as any.
void TestGradeLineOptimiser::keptStationsMoveOnlyElevations()
{
    GradeLineRequest r;
    r.ground = groundOf(0, 1500, 50, [](double x) { return 100 + 3 * std::sin(x / 300); });
    r.keepStations = {900, 400, 2000};  // in any order; one beyond the stretch is passed over
    const GradeLineProposal p = proposalOf(r);
    verifyProposal(r, p);
    QCOMPARE(p.points.front().chainage, 0.0);
    QCOMPARE(p.points.back().chainage, 1500.0);
    QVERIFY(p.points.size() >= 3);  // the ground bends: a level or one grade line costs more
    for (std::size_t k = 1; k + 1 < p.points.size(); ++k)
        QVERIFY2(p.points[k].chainage == 400 || p.points[k].chainage == 900, qPrintable(QString::number(p.points[k].chainage)));
}

// Random rolling grounds with random controls (some held at their level,
// some starts fixed): every proposal passes, on round figures, through its
// fixed levels, with its bound under its cost.
void TestGradeLineOptimiser::randomGrounds()
{
    std::mt19937_64 random(20261213);
    int proposals = 0;
    for (int round = 0; round < 8; ++round) {
        std::uniform_real_distribution<double> unit(0, 1);
        const double length = 1000 + 2000 * unit(random);
        const double a1 = 2 + 6 * unit(random), a2 = 1 + 3 * unit(random), w1 = 200 + 400 * unit(random),
                     w2 = 60 + 100 * unit(random), tilt = 0.02 * (unit(random) - 0.5);
        GradeLineRequest r;
        r.speedKmh = designSpeedTable()[std::size_t(round % 7)].speedKmh;
        r.ground = groundOf(0, length, 20, [&](double x) {
            return 200 + tilt * x + a1 * std::sin(x / w1) + a2 * std::sin(x / w2 + 1);
        });
        for (int c = 0; c < 3; ++c) {
            const double x = std::round(length * (0.2 + 0.6 * unit(random)));
            const double g = *r.ground.elevationAt(x);
            r.features.push_back(unit(random) < 0.5 ? control("涵洞", x, g + 1, std::nullopt)
                                                    : control("净空", x, std::nullopt, g - 0.5));
        }
        // Now and then a control held at its level (a kept crossing) and a
        // fixed start.
        if (round % 3 == 0) {
            RouteFeature kept = control("交叉道路", std::round(length * 0.5 / 10) * 10 + 3, std::nullopt, std::nullopt);
            kept.minElevation = *r.ground.elevationAt(kept.station) + 1.25;
            kept.fixed = true;
            r.features.push_back(kept);
        }
        if (round % 4 == 1)
            r.startElevation = std::round(*r.ground.elevationAt(0) * 1000) / 1000 + 0.4;
        r.generalValues = round % 2 == 0;
        const GradeLineResult result = optimiseGradeLine(r);
        // Two controls close together can be out of reach of each other; the
        // reason then names them.
        if (result.status == GradeLineResult::Status::Infeasible) {
            QVERIFY(!result.reason.empty());
            continue;
        }
        QVERIFY2(result.status == GradeLineResult::Status::Proposal, result.reason.c_str());
        verifyProposal(r, *result.proposal);
        const VerticalAlignment a = buildValid(result.proposal->points);
        for (const RouteFeature& f : r.features)
            if (f.fixed)
                QVERIFY(std::fabs(a.elevationAt(f.station) - *f.minElevation) <= 1e-6);
        if (r.startElevation)
            QCOMPARE(a.points().front().elevation, *r.startElevation);
        ++proposals;
    }
    QVERIFY(proposals >= 6);
}

void TestGradeLineOptimiser::infeasible_data()
{
    QTest::addColumn<GradeLineResult::Status>("status");
    QTest::addColumn<QString>("reason");  // what the reason says
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("startElevation");  // NaN: none
    QTest::addColumn<double>("endElevation");
    QTest::addColumn<bool>("controls");
    const double none = std::nan("");
    using S = GradeLineResult::Status;
    // 15 m over 100 m between two controls: 15 %, the maximum is 5 %.
    QTest::newRow("controls out of reach") << S::Infeasible << QStringLiteral("「上跨桥」") << 80 << none << none << true;
    // 120 m down over 2 km: 6 %, beyond 5 %.
    QTest::newRow("fixed ends too steep") << S::Infeasible << QStringLiteral("起点") << 80 << 220.0 << 100.0 << false;
    QTest::newRow("speed not in the table") << S::InvalidInput << QStringLiteral("70 km/h") << 70 << none << none << false;
}

void TestGradeLineOptimiser::infeasible()
{
    QFETCH(GradeLineResult::Status, status);
    QFETCH(QString, reason);
    QFETCH(int, speed);
    QFETCH(double, startElevation);
    QFETCH(double, endElevation);
    QFETCH(bool, controls);
    GradeLineRequest r;
    r.speedKmh = speed;
    r.ground = groundOf(0, 2000, 50, [](double) { return 100.0; });
    if (!std::isnan(startElevation))
        r.startElevation = startElevation;
    if (!std::isnan(endElevation))
        r.endElevation = endElevation;
    if (controls) {
        r.features.push_back(control("上跨桥", 1000, 115, std::nullopt));
        r.features.push_back(control("高压线", 1100, std::nullopt, 100));
    }
    const GradeLineResult result = optimiseGradeLine(r);
    QCOMPARE(result.status, status);
    QVERIFY2(QString::fromStdString(result.reason).contains(reason), result.reason.c_str());
}

// A cancel flag set from the progress callback stops the run.
void TestGradeLineOptimiser::cancelled()
{
    GradeLineRequest r;
    r.ground = groundOf(0, 3000, 20, [](double x) { return 100 + 5 * std::sin(x / 200); });
    std::atomic<bool> stop = false;
    std::vector<double> fractions;
    OptimiserControl c;
    c.cancelled = [&] { return stop.load(); };
    c.progress = [&](double fraction, std::string_view) {
        fractions.push_back(fraction);
        if (fraction >= 0.15)
            stop = true;
    };
    const GradeLineResult result = optimiseGradeLine(r, c);
    QCOMPARE(result.status, GradeLineResult::Status::Cancelled);
    QVERIFY(!fractions.empty() && fractions.back() < 1);
}

QTEST_GUILESS_MAIN(TestGradeLineOptimiser)
#include "tst_grade_line_optimiser.moc"
