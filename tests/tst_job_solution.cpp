#include <QtTest>

#include <cmath>
#include <numbers>
#include <random>

#include "calc/job_solution.h"
#include "calc/profile_edits.h"
#include "support/alignments.h"

using namespace talvenor;

namespace {

GroundLine groundUnder(const std::vector<AlignmentPoint>& points, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> offset(-6, 6);
    std::vector<GroundPoint> ground;
    const double from = points.front().chainage - 30, to = points.back().chainage + 30;
    const VerticalAlignment alignment = buildValid(points);
    for (double c = from; c <= to; c += 7.3)
        ground.push_back({c, alignment.elevationAt(c) + offset(random)});
    return GroundLine(std::move(ground));
}

// The plane z = 100 + 0.01 x + 0.02 y over x in [-50, 50], y in [0, 200],
// without ground where 50 < y < 90; one face, so no edges to cross.
class PlaneWithHole final : public TerrainModel {
public:
    std::optional<double> heightAt(double x, double y) const override
    {
        if (std::fabs(x) > 50 || y < 0 || y > 200 || (y > 50 && y < 90))
            return std::nullopt;
        return 100 + 0.01 * x + 0.02 * y;
    }
    void crossings(PlanXY, PlanXY, std::vector<TerrainCrossing>&) const override {}
    PlanBox extent() const override { return {-50, 0, 50, 200}; }
};

// Everything a view reads of a solution, compared field by field.
void compareProblems(const JobSolution& incremental, const JobSolution& whole)
{
    QCOMPARE(incremental.alignment != nullptr, whole.alignment != nullptr);
    QCOMPARE(incremental.problems.size(), whole.problems.size());
    for (std::size_t k = 0; k < whole.problems.size(); ++k)
        QCOMPARE(incremental.problems[k].message, whole.problems[k].message);
}

// What is shown: the same as the whole solution of the job with the points shown.
void compareShown(const JobSolution& incremental, const JobSolution& whole)
{
    QCOMPARE(incremental.stationStatus, whole.stationStatus);
    const auto& a = incremental.stationRows;
    const auto& b = whole.stationRows;
    QCOMPARE(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        QCOMPARE(a[k].chainage, b[k].chainage);
        QCOMPARE(a[k].designElevation, b[k].designElevation);
        QCOMPARE(a[k].ground, b[k].ground);
        QCOMPARE(a[k].features, b[k].features);
        QVERIFY(a[k].origin == b[k].origin);
        const StationFigures fa = incremental.figures->station(a[k]);
        const StationFigures fb = whole.figures->station(b[k]);
        QCOMPARE(fa.designElevation, fb.designElevation);
        QCOMPARE(fa.fillHeight, fb.fillHeight);
    }
    if (whole.shown)
        for (std::size_t k = 0; k < whole.shown->points().size(); ++k) {
            const CurveFigures ca = incremental.figures->curve(k);
            const CurveFigures cb = whole.figures->curve(k);
            QCOMPARE(ca.externalDistance, cb.externalDistance);
            QCOMPARE(ca.curveStart, cb.curveStart);
            QCOMPARE(ca.gradeOutPercent, cb.gradeOutPercent);
        }
    QCOMPARE(incremental.findings.size(), whole.findings.size());
    for (std::size_t k = 0; k < whole.findings.size(); ++k)
        QCOMPARE(incremental.findings[k].message, whole.findings[k].message);
    QCOMPARE(incremental.earthwork->rows().size(), whole.earthwork->rows().size());
    // Totals kept as a table changes are within a rounding of a whole sum.
    const double scale = 1e-9 * std::max(1.0, whole.earthwork->fillTotal() + whole.earthwork->cutTotal());
    QVERIFY(std::fabs(incremental.earthwork->fillTotal() - whole.earthwork->fillTotal()) <= scale);
    QVERIFY(std::fabs(incremental.earthwork->cutTotal() - whole.earthwork->cutTotal()) <= scale);
}

// A winding route in plan: QD, n JDs, ZD, legs of 600 to 900 m turning 8°
// to 35° either way on radii of 200 to 900 m with spirals of up to 80 m.
PlanLayout randomPlan(std::mt19937_64& random)
{
    std::uniform_real_distribution<double> leg(600, 900), turn(8, 35), radius(200, 900), spiral(0, 80);
    PlanLayout plan;
    plan.startStation = std::uniform_int_distribution(0, 20)(random) * 100.0;
    const int n = std::uniform_int_distribution(1, 6)(random);
    double x = 3000, y = 5000, azimuth = 0.3;
    plan.points.push_back({{}, x, y, 0, 0, 0});
    for (int k = 1; k <= n + 1; ++k) {
        const double length = std::round(leg(random));
        x += length * std::cos(azimuth);
        y += length * std::sin(azimuth);
        if (k == n + 1) {
            plan.points.push_back({{}, std::round(x), std::round(y), 0, 0, 0});
            break;
        }
        const double ls = std::round(spiral(random));
        plan.points.push_back({{}, std::round(x), std::round(y), std::round(radius(random)), ls, ls});
        azimuth += (std::bernoulli_distribution(0.5)(random) ? 1 : -1) * turn(random) * std::numbers::pi / 180;
    }
    return plan;
}

// A profile of a few points from `from` to `to`, each curve within 45 % of its grades.
std::vector<AlignmentPoint> profileOver(double from, double to, std::mt19937_64& random)
{
    const int n = std::uniform_int_distribution(3, 8)(random);
    std::uniform_real_distribution<double> grade(-0.04, 0.04);
    std::vector<AlignmentPoint> points;
    double z = 200;
    for (int k = 0; k < n; ++k) {
        points.push_back({std::round(from + (to - from) * k / (n - 1)), z, 0});
        z += grade(random) * (to - from) / (n - 1);
    }
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        const double gIn = (points[k].elevation - points[k - 1].elevation) / (points[k].chainage - points[k - 1].chainage);
        const double gOut = (points[k + 1].elevation - points[k].elevation) / (points[k + 1].chainage - points[k].chainage);
        const double room = 0.45 * (points[k].chainage - points[k - 1].chainage);
        points[k].radius = std::max(1.0, std::floor(2 * room / std::max(std::fabs(gOut - gIn), 1e-3) / 100) * 100);
    }
    return points;
}

// The plan's parts of two solutions, cell by cell and row by row.
void comparePlan(const JobSolution& incremental, const JobSolution& whole)
{
    QCOMPARE(incremental.plan != nullptr, whole.plan != nullptr);
    QCOMPARE(incremental.planProblems.size(), whole.planProblems.size());
    for (std::size_t k = 0; k < whole.planProblems.size(); ++k)
        QCOMPARE(incremental.planProblems[k].message, whole.planProblems[k].message);
    QCOMPARE(incremental.planTables != nullptr, whole.planTables != nullptr);
    if (!whole.planTables)
        return;
    const PlanTables& a = *incremental.planTables;
    const PlanTables& b = *whole.planTables;
    QCOMPARE(a.coordinateStatus, b.coordinateStatus);
    QCOMPARE(a.curveTable.rows.size(), b.curveTable.rows.size());
    for (std::size_t r = 0; r < b.curveTable.rows.size(); ++r)
        for (std::size_t c = 0; c < b.curveTable.rows[r].size(); ++c)
            QCOMPARE(cellText(a.curveTable.rows[r][c]), cellText(b.curveTable.rows[r][c]));
    QCOMPARE(a.coordinates.size(), b.coordinates.size());
    const std::vector<CoordinateRow> ra = a.coordinates.rows(0, a.coordinates.size());
    const std::vector<CoordinateRow> rb = b.coordinates.rows(0, b.coordinates.size());
    for (std::size_t k = 0; k < rb.size(); ++k) {
        QCOMPARE(ra[k].station, rb[k].station);
        QCOMPARE(ra[k].point.x, rb[k].point.x);
        QCOMPARE(ra[k].point.y, rb[k].point.y);
        QCOMPARE(ra[k].remark, rb[k].remark);
    }
}

}  // namespace

class TestJobSolution : public QObject {
    Q_OBJECT
private slots:
    // After any sequence of edits, a solution built from the one before is
    // the solution built afresh.
    void incrementalIsWhole()
    {
        std::mt19937_64 random(2024);
        int splices = 0;  // the incremental path was taken, not only whole builds
        for (int round = 0; round < 12; ++round) {
            Job job;
            std::vector<AlignmentPoint> points = randomAlignmentPoints(random);
            job.ground = groundUnder(points, random);
            job.points = points;
            job.features = {{RouteFeatureType::Control, points[1].chainage + 3, std::nullopt, "A",
                             points[1].elevation - 1, std::nullopt, ""}};
            std::shared_ptr<const JobSolution> solution = buildSolution(job);
            for (int step = 0; step < 25; ++step) {
                JobChange change;
                const std::size_t n = job.points.size();
                std::uniform_int_distribution<std::size_t> pick(0, n - 1);
                switch (std::uniform_int_distribution<int>(0, 6)(random)) {
                case 0:
                case 1:
                case 2: {  // a point moved, as a drag moves it
                    const std::size_t k = pick(random);
                    const AlignmentPoint& p = job.points[k];
                    const PointsEdit edit = movePoint(job.points, k, p.chainage + std::normal_distribution(0.0, 8.0)(random),
                                                      p.elevation + std::normal_distribution(0.0, 1.5)(random), SnapSettings{});
                    if (!edit.done())
                        continue;
                    splicePoints(job, k, 1, {PointEntry{edit.points[k], {}}});
                    change.points = true;
                    break;
                }
                case 3: {  // a figure typed that does not read, or put right
                    const std::size_t k = pick(random);
                    if (job.unread.empty())
                        splicePoints(job, k, 1, {PointEntry{job.points[k], {std::string("x"), {}, {}}}});
                    else
                        splicePoints(job, job.unread.front().point, 1, {PointEntry{job.points[job.unread.front().point], {}}});
                    change.points = true;
                    break;
                }
                case 4:
                    job.settings.stationInterval = std::uniform_int_distribution(0, 1)(random) ? 10 : 25;
                    job.settings.designSpeed = std::uniform_int_distribution(0, 1)(random) ? 60 : 100;
                    change.settings = true;
                    break;
                case 5:
                    job.settings.earthwork.roadbedWidth = std::uniform_real_distribution(8.0, 30.0)(random);
                    change.settings = true;
                    break;
                case 6:
                    job.features.push_back({RouteFeatureType::Control, job.points[pick(random)].chainage, std::nullopt,
                                            "B", std::nullopt, 1e4, ""});
                    change.features = true;
                    break;
                }
                solution = buildSolution(job, solution.get(), change);
                splices += solution->stationRowsChange.kind == StationRowsChange::Kind::Splice;
                compareProblems(*solution, *buildSolution(job));
                // While a figure does not read the last profile stays shown,
                // with the settings, ground line and features of now.
                Job shownJob = job;
                shownJob.points = solution->shown->sharedPoints();
                shownJob.unread.clear();
                compareShown(*solution, *buildSolution(shownJob));
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(splices > 20);
    }

    // A figure that does not read leaves the last profile shown, marked as
    // not current, and says which figure.
    void unreadFigureKeepsTheLastProfile()
    {
        Job job;
        job.points = std::vector<AlignmentPoint>{{0, 100, 0}, {500, 110, 8000}, {1000, 100, 0}};
        const auto valid = buildSolution(job);
        QVERIFY(valid->current());
        splicePoints(job, 1, 1, {PointEntry{job.points[1], {std::nullopt, std::string("1l0"), std::nullopt}}});
        const auto stale = buildSolution(job, valid.get(), JobChange::ofPoints());
        QVERIFY(stale->stale());
        QCOMPARE(stale->shown, valid->shown);
        QCOMPARE(stale->problems.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(stale->problems.front().message), QStringLiteral("第 2 点：无法识别的高程“1l0”"));
        QCOMPARE(stale->stationRows.size(), valid->stationRows.size());
    }

    // The plan in the solution after random edits of the plan, the profile,
    // the chain breaks and the settings is the plan of a whole build: the
    // route, its problems, both tables and the plan chapter's findings.
    void planIncrementalIsWhole()
    {
        std::mt19937_64 random(77);
        int reused = 0;  // the plan and its tables taken over, not only whole builds
        for (int round = 0; round < 10; ++round) {
            Job job;
            std::shared_ptr<const JobSolution> first;
            do {  // a plan that forms a route
                job.plan = randomPlan(random);
                first = buildSolution(job);
            } while (!first->plan);
            {
                job.points = profileOver(first->plan->startStation() + 20, first->plan->endStation() - 20, random);
            }
            job.settings.designSpeed = 60;
            std::shared_ptr<const JobSolution> solution = buildSolution(job);
            for (int step = 0; step < 20; ++step) {
                JobChange change;
                const std::size_t n = job.plan.points.size();
                std::uniform_int_distribution<std::size_t> pick(1, n - 2);
                switch (std::uniform_int_distribution<int>(0, 6)(random)) {
                case 0:
                case 1: {  // an intersection point dragged (sometimes into curves that overlap)
                    IntersectionPoint& p = job.plan.points[std::uniform_int_distribution<std::size_t>(0, n - 1)(random)];
                    p.x += std::round(std::normal_distribution(0.0, 60.0)(random));
                    p.y += std::round(std::normal_distribution(0.0, 60.0)(random));
                    change.plan = true;
                    break;
                }
                case 2: {  // R or Ls typed
                    IntersectionPoint& p = job.plan.points[pick(random)];
                    if (std::bernoulli_distribution(0.5)(random))
                        p.radius = std::round(std::uniform_real_distribution(150.0, 1200.0)(random));
                    else
                        p.spiralOut = std::round(std::uniform_real_distribution(0.0, 90.0)(random));
                    change.plan = true;
                    break;
                }
                case 3: {  // a profile point moved, reaching out of the plan at times
                    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, job.points.size() - 1)(random);
                    std::vector<AlignmentPoint> points = job.points;
                    points[k].elevation += std::normal_distribution(0.0, 1.0)(random);
                    if (k == 0)
                        points[k].chainage -= std::round(std::uniform_real_distribution(0.0, 60.0)(random));
                    job.points = points;
                    change.points = true;
                    break;
                }
                case 4:  // chain breaks
                    if (job.chainBreaks.empty()) {
                        const double at = std::round(job.points[1].chainage);
                        job.chainBreaks = {{at, at + std::round(std::uniform_real_distribution(-40.0, 40.0)(random)), ""}};
                    } else {
                        job.chainBreaks.clear();
                    }
                    change.chainBreaks = true;
                    break;
                case 5:
                    job.settings.stationInterval = std::bernoulli_distribution(0.5)(random) ? 10 : 50;
                    job.settings.designSpeed = std::bernoulli_distribution(0.5)(random) ? 60 : 100;
                    change.settings = true;
                    break;
                case 6:
                    job.features.push_back({RouteFeatureType::Bridge, job.points[1].chainage, job.points[1].chainage + 30,
                                            "大桥", std::nullopt, std::nullopt, ""});
                    change.features = true;
                    break;
                }
                const auto before = solution;
                solution = buildSolution(job, solution.get(), change);
                reused += !change.plan && solution->plan && solution->plan == before->plan
                          && solution->planTables == before->planTables;
                const auto whole = buildSolution(job);
                comparePlan(*solution, *whole);
                // The findings are those of the profile shown (the last that
                // formed one, while the points have a problem).
                Job shownJob = job;
                if (solution->shown)
                    shownJob.points = solution->shown->sharedPoints();
                const auto shown = buildSolution(shownJob);
                QCOMPARE(solution->planFindingsFrom, shown->planFindingsFrom);
                QCOMPARE(solution->findings.size(), shown->findings.size());
                for (std::size_t k = 0; k < shown->findings.size(); ++k)
                    QCOMPARE(solution->findings[k].message, shown->findings[k].message);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(reused > 10);
    }

    // The stations of a job come from its plan: a profile that reaches
    // beyond the plan's ends is one finding naming both ranges and the
    // stretch outside; one within it has none.
    void profileOutsideThePlan_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("message");
        // The plan: QD at K1+000, north 1000 m, then east 1000 m on R 300
        // without spirals: T 300, L = 150π = 471.239, so ZD at
        // 1000 + 700 + 471.239 + 700 = K2+871.239.
        QTest::newRow("within") << 1000.0 << 2871.0 << QString();
        QTest::newRow("after the end")
            << 1500.0 << 3000.0
            << QStringLiteral("纵断面（K1+500.000 至 K3+000.000）超出平面线形（K1+000.000 至 K2+871.239）："
                              "K2+871.239 至 K3+000.000 没有平面线形，未检查平纵组合。");
        QTest::newRow("both ends")
            << 900.0 << 3000.0
            << QStringLiteral("纵断面（K0+900.000 至 K3+000.000）超出平面线形（K1+000.000 至 K2+871.239）："
                              "K0+900.000 至 K1+000.000、K2+871.239 至 K3+000.000 没有平面线形，未检查平纵组合。");
    }
    void profileOutsideThePlan()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, message);
        Job job;
        job.plan = {{{{}, 0, 0, 0, 0, 0}, {{}, 1000, 0, 300, 0, 0}, {{}, 1000, 1000, 0, 0, 0}}, 1000};
        job.points = std::vector<AlignmentPoint>{{from, 100, 0}, {to, 110, 0}};
        const auto solution = buildSolution(job);
        QVERIFY(solution->plan);
        QCOMPARE(solution->plan->endStation(), 1000 + 1400 + 150 * std::numbers::pi);
        QStringList outside;
        for (const DesignFinding& f : solution->findings)
            if (f.subject == FindingSubject::ProfileOutsidePlan) {
                QCOMPARE(f.severity, FindingSeverity::NotChecked);
                outside << QString::fromStdString(f.message);
            }
        QCOMPARE(outside, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The ground line from the terrain along the plan, in place of the
    // typed one once chosen, re-taken when the plan moves; the typed (saved)
    // one while the terrain is not open.
    void groundFromTheTerrain()
    {
        Job job;
        job.points = std::vector<AlignmentPoint>{{0, 101, 0}, {200, 105, 0}};
        // Due east from (x 0, y 0): the point at station s is (0, s).
        job.plan.points = {{"", 0, 0, 0, 0, 0}, {"", 0, 200, 0, 0, 0}};
        job.ground = GroundLine({{0, 50}, {200, 50}});
        job.terrain = std::make_shared<PlaneWithHole>();
        const auto typed = buildSolution(job);
        QVERIFY(typed->ground == job.ground);
        QVERIFY(typed->groundNote.empty());

        job.settings.terrain.groundFromTerrain = true;
        const auto taken = buildSolution(job, typed.get(), JobChange{false, false, false, false, true});
        // Every 20 m where there is ground: z = 100 + 0.02 s; 60 and 80 are
        // in the hole, so the ground line breaks off from 40 to 100.
        const std::vector<double> stations{0, 20, 40, 100, 120, 140, 160, 180, 200};
        const std::vector<GroundPoint>& points = taken->ground.points();
        QCOMPARE(points.size(), stations.size());
        for (std::size_t k = 0; k < stations.size(); ++k) {
            QCOMPARE(points[k].chainage, stations[k]);
            QVERIFY(std::fabs(points[k].elevation - (100 + 0.02 * stations[k])) < 1e-9);
        }
        QCOMPARE(taken->ground.gapsAfter(), std::vector<std::size_t>{2});
        QCOMPARE(QString::fromStdString(taken->groundNote), QStringLiteral("地面线取自地面模型"));
        QVERIFY(QString::fromStdString(taken->stationStatus).contains(QStringLiteral("K0+040.000 至 K0+100.000 间中断")));
        // The row at K0+060 has no ground, and the earthwork leaves the gap out.
        const StationRow& row60 = taken->stationRows[3];
        QCOMPARE(row60.chainage, 60.0);
        QVERIFY(!taken->ground.elevationAt(row60.chainage));
        QVERIFY(!taken->earthwork->gaps().empty());

        // The route moved 10 m north: every height 0.1 m more.
        job.plan.points[0].x = job.plan.points[1].x = 10;
        const auto moved = buildSolution(job, taken.get(), JobChange{});
        QCOMPARE(moved->ground.points().size(), stations.size());
        QVERIFY(std::fabs(moved->ground.points()[1].elevation - 100.5) < 1e-9);
        // Nothing moved: the ground line is the very same.
        const auto again = buildSolution(job, moved.get(), JobChange{false, false, false, false, true});
        QVERIFY(again->ground.sameAs(moved->ground));

        // The terrain not open: the ground line saved with the job.
        job.terrain = nullptr;
        const auto closed = buildSolution(job, again.get(), JobChange{});
        QVERIFY(closed->ground == job.ground);
        QVERIFY(QString::fromStdString(closed->groundNote).contains(QStringLiteral("地面模型未载入")));
    }

    void stationRangeRefused()
    {
        Job job;
        job.points = std::vector<AlignmentPoint>{{0, 100, 0}, {1000, 100, 0}};
        job.settings.stationTable.from = 800;
        job.settings.stationTable.to = 200;
        const auto solution = buildSolution(job);
        QVERIFY(solution->stationTableRefused);
        QVERIFY(solution->stationRows.empty());
        QCOMPARE(QString::fromStdString(solution->stationStatus),
                 QStringLiteral("起始桩号 K0+800.000 大于终止桩号 K0+200.000"));
    }
};

QTEST_APPLESS_MAIN(TestJobSolution)
#include "tst_job_solution.moc"
