#include <QtTest>

#include <cmath>
#include <memory>
#include <random>

#include "calc/earthwork_sections.h"
#include "calc/terrain/terrain_sections.h"
#include "calc/terrain/tin_from_points.h"
#include "support/test_centrelines.h"

using namespace talvenor;

namespace {

// A plane, z = a + b x + c y.
struct Plane {
    double a, b, c;
    double at(double x, double y) const { return a + b * x + c * y; }
};

// Survey points on a jittered grid from (x0, y0), `n` × `n` of them `step`
// apart, heights from `height`.
template <typename Height>
std::vector<SurveyPoint> gridPoints(double x0, double y0, int n, double step, Height height, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3 * step, 0.3 * step);
    std::vector<SurveyPoint> points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = x0 + i * step + jitter(random), y = y0 + j * step + jitter(random);
            points.push_back({std::to_string(points.size() + 1), x, y, height(x, y), {}, 0});
        }
    return points;
}

std::shared_ptr<const TriangleMesh> tin(const std::vector<SurveyPoint>& points, const std::vector<BreakLine>& lines = {},
                                        const TinOptions& options = {})
{
    TinBuild build = buildTin(points, lines, options);
    if (!build.errors.empty())
        qWarning() << QString::fromStdString(build.errors.front());
    return build.mesh;
}

// The distance from a place to the nearest edge of the mesh.
double distanceToEdges(const TriangleMesh& mesh, double x, double y)
{
    double best = 1e300;
    for (const TinTriangle& t : mesh.triangles())
        for (int i = 0; i < 3; ++i) {
            const TinVertex& p = mesh.vertices()[t[i]];
            const TinVertex& q = mesh.vertices()[t[(i + 1) % 3]];
            const double ex = q.x - p.x, ey = q.y - p.y;
            const double u = std::clamp(((x - p.x) * ex + (y - p.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
            best = std::min(best, std::hypot(p.x + u * ex - x, p.y + u * ey - y));
        }
    return best;
}

std::shared_ptr<Centreline> centrelineNamed(const QString& name)
{
    if (name == "straight")
        return std::make_shared<ChainCentreline>(ChainCentreline(-80, -60, 0.6).straight(170));
    if (name == "arc right")
        return std::make_shared<ChainCentreline>(ChainCentreline(-80, 0, 0.1).arc(120, 150));
    // A straight, an arc to the left, a straight, an arc to the right.
    return std::make_shared<ChainCentreline>(
        ChainCentreline(-90, -20, 0.3, 1000).straight(40).arc(-80, 60).straight(30).arc(150, 50));
}

const Plane kPlane{250.0, 0.031, -0.047};

}  // namespace

class TestTerrain : public QObject {
    Q_OBJECT
private slots:
    void groundLineOnAPlane_data();
    void groundLineOnAPlane();
    void stretchAloneGivesTheSamePoints();
    void crossSectionsOnAPlane_data();
    void crossSectionsOnAPlane();
    void breakLineKeptAsEdge();
    void gapsOutsideTheTerrain();
    void pointsGivenTwice();
    void outlineAndCancel();
    void tinRefusals_data();
    void tinRefusals();
    void sectionEarthworkOnACrossSlope_data();
    void sectionEarthworkOnACrossSlope();
    void sectionThatDoesNotReachDaylight();
    void volumesBetweenSections();
};

void TestTerrain::groundLineOnAPlane_data()
{
    QTest::addColumn<QString>("centreline");
    QTest::addColumn<double>("interval");
    QTest::newRow("straight, 20 m") << "straight" << 20.0;
    QTest::newRow("arc, 20 m") << "arc right" << 20.0;
    QTest::newRow("arcs and straights, 10 m") << "chain" << 10.0;
    QTest::newRow("crossings alone") << "chain" << 0.0;
}

// On a plane any triangulation is exact, so every point of the ground line
// lies on the plane above the centreline's point; the points between the
// multiples are where the centreline crosses edges of the TIN.
void TestTerrain::groundLineOnAPlane()
{
    QFETCH(QString, centreline);
    QFETCH(double, interval);
    const auto mesh = tin(gridPoints(-100, -100, 21, 10, [](double x, double y) { return kPlane.at(x, y); }));
    QVERIFY(mesh);
    const auto line = centrelineNamed(centreline);
    TerrainGroundOptions options;
    options.interval = interval;
    options.extraStations = {line->startStation() + 33.3};
    const TerrainGroundLine ground = terrainGroundLine(*line, *mesh, options);
    QCOMPARE(ground.pieces.size(), std::size_t(1));
    QVERIFY(ground.gaps.empty());
    const auto& points = ground.pieces.front().points();
    QCOMPARE(points.front().chainage, line->startStation());
    QCOMPARE(points.back().chainage, line->endStation());
    int multiples = 0, crossings = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const GroundPoint& g = points[k];
        if (k > 0)
            QVERIFY(g.chainage > points[k - 1].chainage);
        const PlanPoint p = line->at(g.chainage);
        QVERIFY2(std::abs(g.elevation - kPlane.at(p.x, p.y)) < 1e-9, qPrintable(QString::number(g.chainage)));
        const bool requested = (interval > 0 && std::abs(std::remainder(g.chainage, interval)) < 1e-9)
                               || g.chainage == line->startStation() + 33.3 || k == 0 || k + 1 == points.size();
        if (requested && interval > 0 && std::abs(std::remainder(g.chainage, interval)) < 1e-9)
            ++multiples;
        if (!requested) {
            // Where the centreline itself crosses an edge, to well within 1 mm.
            ++crossings;
            QVERIFY2(distanceToEdges(*mesh, p.x, p.y) < 1e-4, qPrintable(QString::number(g.chainage)));
        }
    }
    const double length = line->endStation() - line->startStation();
    if (interval > 0)
        QVERIFY(multiples >= int(length / interval) - 1);
    // A 10 m grid crossed over 150 m or so: dozens of edges.
    QVERIFY2(crossings > int(length / 10), qPrintable(QString::number(crossings)));
}

void TestTerrain::stretchAloneGivesTheSamePoints()
{
    const auto mesh = tin(gridPoints(-100, -100, 21, 10, [](double x, double y) { return kPlane.at(x, y); }));
    const auto line = centrelineNamed("chain");
    const TerrainGroundLine whole = terrainGroundLine(*line, *mesh, {});
    TerrainGroundOptions part;
    part.from = 1040;
    part.to = 1100;
    const TerrainGroundLine stretch = terrainGroundLine(*line, *mesh, part);
    QCOMPARE(stretch.pieces.size(), std::size_t(1));
    const auto& taken = stretch.pieces.front().points();
    QCOMPARE(taken.front().chainage, 1040.0);
    QCOMPARE(taken.back().chainage, 1100.0);
    // Every point of the whole line within the stretch is there, at the same
    // station to a micrometre and the same height.
    std::size_t matched = 0;
    for (const GroundPoint& g : whole.pieces.front().points()) {
        if (g.chainage < 1040 || g.chainage > 1100)
            continue;
        const auto near = std::find_if(taken.begin(), taken.end(),
                                       [&](const GroundPoint& t) { return std::abs(t.chainage - g.chainage) < 1e-6; });
        QVERIFY2(near != taken.end(), qPrintable(QString::number(g.chainage, 'f', 6)));
        QVERIFY(std::abs(near->elevation - g.elevation) < 1e-9);
        ++matched;
    }
    QCOMPARE(matched, taken.size());
}

void TestTerrain::crossSectionsOnAPlane_data()
{
    QTest::addColumn<QString>("centreline");
    QTest::addColumn<double>("station");
    QTest::newRow("straight") << "straight" << 85.0;
    QTest::newRow("on the arc") << "arc right" << 70.0;
    QTest::newRow("at the start of an arc") << "chain" << 1040.0;
    QTest::newRow("on the left arc") << "chain" << 1075.0;
}

void TestTerrain::crossSectionsOnAPlane()
{
    QFETCH(QString, centreline);
    QFETCH(double, station);
    const auto mesh = tin(gridPoints(-100, -100, 21, 10, [](double x, double y) { return kPlane.at(x, y); }));
    const auto line = centrelineNamed(centreline);
    const CrossSectionGround section = crossSectionGround(*line, *mesh, station, 30, 25);
    QVERIFY(section.leftComplete());
    QVERIFY(section.rightComplete());
    QCOMPARE(section.left.back().offset, -30.0);
    QCOMPARE(section.right.back().offset, 25.0);
    const PlanPoint c = line->at(station);
    // Offsets grow to the right of the direction of travel: the azimuth
    // turned clockwise by a right angle.
    const double rx = -std::sin(c.azimuth), ry = std::cos(c.azimuth);
    const std::vector<SectionPoint> across = section.acrossPoints();
    for (std::size_t k = 0; k < across.size(); ++k) {
        if (k > 0)
            QVERIFY(across[k].offset > across[k - 1].offset);
        const double x = c.x + across[k].offset * rx, y = c.y + across[k].offset * ry;
        QVERIFY(std::abs(across[k].elevation - kPlane.at(x, y)) < 1e-9);
        // Every point but the centre and the two ends is on an edge.
        if (k > 0 && k + 1 < across.size() && across[k].offset != 0)
            QVERIFY(distanceToEdges(*mesh, x, y) < 1e-7);
    }
    // 55 m across a 10 m grid.
    QVERIFY(across.size() > 8);
}

// A ridge z = 100 − |y| / 2 along Y = 0, surveyed at X = 0, 10, … 100 on the
// ridge and at X = 5, 15, … 95 one metre either side, where a Delaunay
// triangulation alone would join the points either side across the ridge
// (the circle through (0, 0), (10, 0) and (5, 1) holds (5, −1)). With the
// ridge as a break line every triangle lies on one flank, so the TIN is the
// ridge exactly.
void TestTerrain::breakLineKeptAsEdge()
{
    auto ridge = [](double, double y) { return 100 - std::abs(y) / 2; };
    std::vector<SurveyPoint> points;
    BreakLine crest{{}, "山脊"};
    for (int i = 0; i <= 10; ++i) {
        crest.points.push_back(std::uint32_t(points.size()));
        points.push_back({std::to_string(100 + i), i * 10.0, 0, 100, {}, 0});
    }
    for (int i = 0; i < 10; ++i)
        for (double y : {-1.0, 1.0, -20.0, 20.0})
            points.push_back({"S", i * 10.0 + 5, y, ridge(0, y), {}, 0});
    for (int i = 0; i <= 10; ++i)
        for (double y : {-20.0, 20.0})
            points.push_back({"E", i * 10.0, y, ridge(0, y), {}, 0});
    const auto withRidge = tin(points, {crest});
    const auto without = tin(points);
    QVERIFY(withRidge && without);
    // Every piece of the ridge is an edge of some triangle.
    auto hasEdge = [](const TriangleMesh& mesh, std::uint32_t a, std::uint32_t b) {
        for (const TinTriangle& t : mesh.triangles())
            for (int i = 0; i < 3; ++i)
                if ((t[i] == a && t[(i + 1) % 3] == b) || (t[i] == b && t[(i + 1) % 3] == a))
                    return true;
        return false;
    };
    for (int i = 0; i < 10; ++i)
        QVERIFY(hasEdge(*withRidge, std::uint32_t(i), std::uint32_t(i + 1)));
    QVERIFY(!hasEdge(*without, 0, 1));
    // Along the ridge and across it, the section is the ridge's.
    const ChainCentreline alongRidge = ChainCentreline(0, 0, 0).straight(100);
    const TerrainGroundLine top = terrainGroundLine(alongRidge, *withRidge, {5, {}, {}, {}});
    QCOMPARE(top.pieces.size(), std::size_t(1));
    for (const GroundPoint& g : top.pieces.front().points())
        QCOMPARE(g.elevation, 100.0);
    QVERIFY(std::abs(*without->heightAt(5, 0) - 100) > 0.4);  // the ridge cut off without the break line
    const ChainCentreline across = ChainCentreline(45, -15, std::numbers::pi / 2 - 0.3).straight(32);
    const TerrainGroundLine over = terrainGroundLine(across, *withRidge, {1, {}, {}, {}});
    QCOMPARE(over.pieces.size(), std::size_t(1));
    for (const GroundPoint& g : over.pieces.front().points()) {
        const PlanPoint p = across.at(g.chainage);
        QVERIFY(std::abs(g.elevation - ridge(p.x, p.y)) < 1e-9);
    }
    const CrossSectionGround section = crossSectionGround(alongRidge, *withRidge, 45, 15, 15);
    QCOMPARE(section.centreElevation(), std::optional<double>(100.0));
    for (const SectionPoint& s : section.acrossPoints())
        QVERIFY(std::abs(s.elevation - ridge(0, s.offset)) < 1e-9);
}

// A TIN of [0, 100] × [0, 100] on a 5 m grid with a square of points
// (40, 60) × (40, 60) left out, bounded at 12 m edges so that no triangle
// spans the hole; a straight along Y = 50 from X = −50 to 150 leaves it,
// crosses the hole and leaves it again: three gaps, never a height of 0.
void TestTerrain::gapsOutsideTheTerrain()
{
    std::vector<SurveyPoint> points;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double x = i * 5, y = j * 5;
            if (x > 40 && x < 60 && y > 40 && y < 60)
                continue;
            points.push_back({"P", x, y, kPlane.at(x, y), {}, 0});
        }
    TinOptions options;
    options.maxEdgeLength = 12;
    const auto mesh = tin(points, {}, options);
    QVERIFY(mesh);
    const ChainCentreline line = ChainCentreline(-50, 50, 0).straight(200);
    const TerrainGroundLine ground = terrainGroundLine(line, *mesh, {});
    QCOMPARE(ground.pieces.size(), std::size_t(2));
    QCOMPARE(ground.gaps.size(), std::size_t(3));
    const double ends[][2] = {{0, 50}, {90, 110}, {150, 200}};
    for (int k = 0; k < 3; ++k) {
        QVERIFY(std::abs(ground.gaps[std::size_t(k)].from - ends[k][0]) < 1e-6);
        QVERIFY(std::abs(ground.gaps[std::size_t(k)].to - ends[k][1]) < 1e-6);
        QCOMPARE(ground.gaps[std::size_t(k)].reason, NoGround::Outside);
    }
    QVERIFY(std::abs(ground.pieces[0].points().front().chainage - 50) < 1e-6);
    QVERIFY(std::abs(ground.pieces[1].points().back().chainage - 150) < 1e-6);
    for (double s : {0.0, 20.0, 100.0, 180.0})
        QVERIFY(!ground.elevationAt(s));
    QVERIFY(ground.elevationAt(60));
    // A cross section across the hole's edge stops at the edge.
    const CrossSectionGround section = crossSectionGround(line, *mesh, 85, 30, 30);  // at X = 35
    QVERIFY(section.rightComplete());
    const CrossSectionGround toHole = crossSectionGround(ChainCentreline(50, 30, 0).straight(5), *mesh, 0, 30, 30);
    // Heading north at Y = 30 from X = 50: the ground to the right (east)
    // reaches Y = 40, where the hole begins, 10 m out.
    QVERIFY(!toHole.rightComplete());
    QVERIFY(std::abs(toHole.right.back().offset - 10) < 1e-6);
    QVERIFY(toHole.leftComplete());
}

// The same point given again with the same height is taken once, as the
// point given first there; a break line may name either.
void TestTerrain::pointsGivenTwice()
{
    const std::vector<SurveyPoint> points{{"A", 0, 0, 1, {}, 1},  {"B", 10, 0, 2, {}, 2}, {"C", 10, 10, 3, {}, 3},
                                          {"D", 0, 10, 4, {}, 4}, {"B2", 10, 0, 2, {}, 5}, {"A2", 0, 0, 1, {}, 6},
                                          {"A3", 0, 0, 1, {}, 7}};
    const TinBuild build = buildTin(points, {{{5, 2}, "第 1 行"}});
    QVERIFY(build.mesh);
    QCOMPARE(build.pointsMerged, std::size_t(3));
    QCOMPARE(build.mesh->triangles().size(), std::size_t(2));
    for (const TinTriangle& t : build.mesh->triangles())
        for (std::uint32_t v : t)
            QVERIFY(v < 4);
    // The break line A–C is the diagonal both triangles share.
    for (const TinTriangle& t : build.mesh->triangles())
        QVERIFY(std::count(t.begin(), t.end(), 0u) == 1 && std::count(t.begin(), t.end(), 2u) == 1);
    QCOMPARE(*build.mesh->heightAt(5, 5), 2.0);
}

// An outline keeps the triangles whose centroids lie within it: a 5 m grid
// over [0, 100]² bounded by the triangle (0, 0), (100, 0), (0, 100) has
// ground at (20, 20), none at (80, 80). A build asked to stop stops.
void TestTerrain::outlineAndCancel()
{
    std::vector<SurveyPoint> points;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            points.push_back({"P", i * 5.0, j * 5.0, kPlane.at(i * 5.0, j * 5.0), {}, 0});
    TinOptions options;
    options.outline = {{0, 0}, {100, 0}, {0, 100}};
    const TinBuild build = buildTin(points, {}, options);
    QVERIFY(build.mesh);
    QVERIFY(build.trianglesLeftOut > 300);
    QVERIFY(build.mesh->heightAt(20, 20));
    QVERIFY(!build.mesh->heightAt(80, 80));
    std::stop_source stop;
    stop.request_stop();
    const TinBuild stopped = buildTin(points, {}, {}, stop.get_token());
    QVERIFY(!stopped.mesh);
    QCOMPARE(stopped.errors, std::vector<std::string>{"已取消"});
}

void TestTerrain::tinRefusals_data()
{
    QTest::addColumn<std::vector<SurveyPoint>>("points");
    QTest::addColumn<std::vector<BreakLine>>("lines");
    QTest::addColumn<QString>("error");
    const std::vector<SurveyPoint> square{{"A", 0, 0, 1, {}, 2}, {"B", 10, 0, 2, {}, 3}, {"C", 10, 10, 3, {}, 4},
                                          {"D", 0, 10, 4, {}, 5}};
    auto with = [&](SurveyPoint p) {
        std::vector<SurveyPoint> points = square;
        points.push_back(p);
        return points;
    };
    QTest::newRow("same place, other height") << with({"E", 10, 0, 2.5, {}, 6}) << std::vector<BreakLine>{}
                                              << "点“E”（第 6 行）与点“B”（第 3 行）坐标相同（X 10.000，Y 0.000），高程却不同（2.000 与 2.500）";
    QTest::newRow("two points") << std::vector<SurveyPoint>(square.begin(), square.begin() + 2) << std::vector<BreakLine>{}
                                << "只有 2 个不同的测点，构成三角网至少需要 3 个";
    QTest::newRow("three in a line")
        << std::vector<SurveyPoint>{{"A", 0, 0, 1, {}, 1}, {"B", 5, 5, 1, {}, 2}, {"C", 10, 10, 1, {}, 3}}
        << std::vector<BreakLine>{} << "所有测点都在一条直线上，不能构成三角网";
    QTest::newRow("break lines crossing")
        << square << std::vector<BreakLine>{{{0, 2}, "第 1 行"}, {{1, 3}, "第 2 行"}}
        << "特征线（第 2 行）从点“B”（第 3 行）到点“D”（第 5 行）的一段与另一条特征线相交，交点却不是两者共有的测点："
           "请在交点处加测点并列入两条特征线";
    QTest::newRow("break line of one point")
        << with({"E", 10, 0, 2, {}, 6}) << std::vector<BreakLine>{{{1, 4}, "第 1 行"}}
        << "特征线（第 1 行）不到两个不同的点";
}

void TestTerrain::tinRefusals()
{
    QFETCH(std::vector<SurveyPoint>, points);
    QFETCH(std::vector<BreakLine>, lines);
    QFETCH(QString, error);
    const TinBuild build = buildTin(points, lines);
    QVERIFY(!build.mesh);
    QVERIFY(!build.errors.empty());
    QCOMPARE(QString::fromStdString(build.errors.front()), error);
}

void TestTerrain::sectionEarthworkOnACrossSlope_data()
{
    QTest::addColumn<double>("design");  // above the ground at the centre
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("cut");
    QTest::addColumn<double>("leftDaylight");
    QTest::addColumn<double>("rightDaylight");
    // The ground rises 1:5 to the right, g(o) = g0 + o / 5 at offset o;
    // B = 10, fill 1:1.5, cut 1:1. With u the distance out from the centre:
    //
    // Design 2 m above the centre's ground: the left edge (u = 5) is 3 m
    // above the ground and the right 1 m: fill both sides. Left slope
    // 2 − (u − 5)/1.5 = −u/5 gives u = 80/7; right 2 − (u − 5)/1.5 = u/5
    // gives u = 80/13. Fill: the roadbed ∫₀⁵ (2 + u/5) du = 12.5 on the left
    // and ∫₀⁵ (2 − u/5) du = 7.5 on the right, the slopes' triangles
    // 3 · (80/7 − 5)/2 = 135/14 and 1 · (80/13 − 5)/2 = 15/26: 2750/91 m².
    QTest::newRow("fill") << 2.0 << 2750.0 / 91 << 0.0 << -80.0 / 7 << 80.0 / 13;
    // Design at the centre's ground: the left edge 1 m above the ground
    // (fill), the right 1 m below (cut). Left −(u − 5)/1.5 = −u/5 gives
    // u = 50/7, fill ∫₀⁵ u/5 du + 1 · (50/7 − 5)/2 = 2.5 + 15/14 = 25/7;
    // right (u − 5) = u/5 gives u = 6.25, cut 2.5 + 1 · 1.25/2 = 25/8.
    QTest::newRow("fill left, cut right") << 0.0 << 25.0 / 7 << 25.0 / 8 << -50.0 / 7 << 6.25;
    // Design 2 m below: cut both sides. Left −2 + (u − 5) = −u/5 gives
    // u = 35/6, cut ∫₀⁵ (2 − u/5) du + 1 · (35/6 − 5)/2 = 7.5 + 5/12; right
    // −2 + (u − 5) = u/5 gives u = 35/4, cut ∫₀⁵ (2 + u/5) du + 3 · 3.75/2 =
    // 12.5 + 45/8; together 625/24.
    QTest::newRow("cut") << -2.0 << 0.0 << 625.0 / 24 << -35.0 / 6 << 35.0 / 4;
}

// The ground as a TIN of the plane z = 300 + y / 5 (Y east), the
// centreline heading north along Y = 0, so that offsets to the right are
// +Y.
void TestTerrain::sectionEarthworkOnACrossSlope()
{
    QFETCH(double, design);
    QFETCH(double, fill);
    QFETCH(double, cut);
    QFETCH(double, leftDaylight);
    QFETCH(double, rightDaylight);
    const auto mesh = tin(gridPoints(-50, -50, 11, 10, [](double, double y) { return 300 + y / 5; }));
    const ChainCentreline line = ChainCentreline(0, 0, 0).straight(40);
    const CrossSectionGround ground = crossSectionGround(line, *mesh, 20, 30, 30);
    const EarthworkTemplate shape{10, 1.5, 1};
    const SectionEarthwork section = sectionEarthwork(ground, 300 + design, shape);
    QVERIFY(section.complete());
    QVERIFY2(std::abs(section.fillArea - fill) < 1e-9, qPrintable(QString::number(section.fillArea, 'g', 17)));
    QVERIFY2(std::abs(section.cutArea - cut) < 1e-9, qPrintable(QString::number(section.cutArea, 'g', 17)));
    QVERIFY(std::abs(*section.leftDaylight - leftDaylight) < 1e-9);
    QVERIFY(std::abs(*section.rightDaylight - rightDaylight) < 1e-9);
    // The template from daylight to daylight: the roadbed's edges between.
    QCOMPARE(section.templateLine.size(), std::size_t(4));
    QCOMPARE(section.templateLine[1].offset, -5.0);
    QCOMPARE(section.templateLine[2].elevation, 300 + design);
    QVERIFY(std::abs(section.templateLine.front().elevation - (300 + leftDaylight / 5)) < 1e-9);
}

// Sampled 10 m each side, the fill slope on the left (daylight at 80/7 m)
// runs out of ground: the section says so, and its area stops at 10 m.
void TestTerrain::sectionThatDoesNotReachDaylight()
{
    const auto mesh = tin(gridPoints(-50, -50, 11, 10, [](double, double y) { return 300 + y / 5; }));
    const ChainCentreline line = ChainCentreline(0, 0, 0).straight(40);
    const SectionEarthwork section =
        sectionEarthwork(crossSectionGround(line, *mesh, 20, 10, 10), 302, EarthworkTemplate{10, 1.5, 1});
    QVERIFY(!section.complete());
    QVERIFY(!section.leftDaylight);
    QVERIFY(std::abs(*section.rightDaylight - 80.0 / 13) < 1e-9);
    // Left: 12.5 on the roadbed, then from u = 5 (3 m) to u = 10, where the
    // slope is 2 − 5/1.5 = −4/3 and the ground −2, so 2/3 m above it:
    // (3 + 2/3)/2 · 5 = 55/6; the right as before, 7.5 + 15/26.
    QVERIFY(std::abs(section.fillArea - (12.5 + 55.0 / 6 + 7.5 + 15.0 / 26)) < 1e-9);
    const CrossSectionGround none = crossSectionGround(line, *mesh, 20, 10, 10);
    CrossSectionGround bare = none;
    bare.left.clear();
    bare.right.clear();
    QVERIFY(!sectionEarthwork(bare, 302, EarthworkTemplate{}).hasGround);
}

void TestTerrain::volumesBetweenSections()
{
    SectionEarthwork a, b;
    a.hasGround = b.hasGround = true;
    a.station = 100;
    b.station = 120;
    a.fillArea = 30;
    b.fillArea = 10;
    a.cutArea = 0;
    b.cutArea = 8;
    const SectionVolume average = *volumeBetween(a, b, VolumeRule::AverageEndArea);
    QCOMPARE(average.fill, (30.0 + 10.0) / 2 * 20);
    QCOMPARE(average.cut, 8.0 / 2 * 20);
    QVERIFY(!average.complete);  // no daylight points set
    // The frustum: (30 + 10 + √300) · 20 / 3; cut (0 + 8 + 0) · 20 / 3.
    const SectionVolume frustum = *volumeBetween(a, b, VolumeRule::Prismoidal);
    QVERIFY(std::abs(frustum.fill - (40 + std::sqrt(300.0)) * 20 / 3) < 1e-9);
    QVERIFY(std::abs(frustum.cut - 8.0 * 20 / 3) < 1e-9);
    b.hasGround = false;
    QVERIFY(!volumeBetween(a, b, VolumeRule::AverageEndArea));
}

QTEST_APPLESS_MAIN(TestTerrain)
#include "tst_terrain.moc"
