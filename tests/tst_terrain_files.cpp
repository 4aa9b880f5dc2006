#include <QtTest>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>

#include "files/coordinate_systems.h"
#include "files/cross_section_csv.h"
#include "files/dem_terrain.h"
#include "files/landxml_surface.h"
#include "files/survey_points_csv.h"
#include "files/terrain_files.h"
#include "support/scratch_files.h"
#include "support/test_centrelines.h"

#include <gdal.h>
#include <ogr_srs_api.h>

using namespace talvenor;

namespace {

QString joined(const QStringList& list) { return list.join(QLatin1Char('\n')); }

// A 4 × 3 Esri ASCII grid of 10 m cells whose lower left corner is at
// north 3,000,000, east 500,000; the cell in the second row, third column
// has no value. The cell centres: columns at east 500,005 + 10 c, rows at
// north 3,000,025 − 10 r (the first row is the northernmost).
const QByteArray kGrid = "ncols 4\nnrows 3\nxllcorner 500000\nyllcorner 3000000\ncellsize 10\nNODATA_value -9999\n"
                         "1 2 3 4\n5 6 -9999 8\n9 10 11 12\n";

}  // namespace

class TestTerrainFiles : public QObject {
    Q_OBJECT
private slots:
    void surveyPoints();
    void surveyPointErrors_data();
    void surveyPointErrors();
    void breakLines();
    void landXmlFacesAgainstBarycentric();
    void landXmlWithoutFacesIsTriangulated();
    void landXmlErrors_data();
    void landXmlErrors();
    void asciiGridAgainstBilinear_data();
    void asciiGridAgainstBilinear();
    void asciiGridCrossings();
    void groundLineOverAGrid();
    void badTerrainFiles_data();
    void badTerrainFiles();
    void coordinateSystems();
    void surfaceInAnotherZone();
    void geoTiffInAnotherZone();
    void crossSectionTable();

private:
    QTemporaryDir dir_;
};

void TestTerrainFiles::surveyPoints()
{
    const SurveyPointsCsvResult read = readSurveyPointsCsv(
        "点号,X,Y,H,编码\r\nP1,3500000.125,500000.5,101.25,坎1\r\n\r\nP2\t3500010\t500000\t102\r\n\"P 3\",\"3,500,000\",500010,103,\r\n");
    QVERIFY2(read.errors.isEmpty(), qPrintable(joined(read.errors)));
    QCOMPARE(read.points.size(), std::size_t(3));
    QCOMPARE(read.points[0].name, std::string("P1"));
    QCOMPARE(read.points[0].x, 3500000.125);
    QCOMPARE(read.points[0].y, 500000.5);
    QCOMPARE(read.points[0].z, 101.25);
    QCOMPARE(read.points[0].code, std::string("坎1"));
    QCOMPARE(read.points[0].line, 2);
    QCOMPARE(read.points[1].line, 4);
    QCOMPARE(read.points[2].name, std::string("P 3"));
    QCOMPARE(read.points[2].x, 3500000.0);
}

void TestTerrainFiles::surveyPointErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("no height") << QByteArray("P1,1,2\n") << "第 1 行：缺少高程";
    QTest::newRow("not a number") << QByteArray("P1,1,2,3\nP2,1,x,3\n") << "第 2 行：Y 坐标“x”不是数字";
    QTest::newRow("number twice") << QByteArray("P1,1,2,3\nP1,4,5,6\n") << "第 2 行：点号“P1”在第 1 行已有，点号不能重复";
    QTest::newRow("extra column") << QByteArray("P1,1,2,3,A,B\n")
                                  << "第 1 行：第 6 列“B”是多余的，每行只应有点号、X、Y、H 和编码";
    QTest::newRow("no number") << QByteArray(",1,2,3\n") << "第 1 行：缺少点号";
    QTest::newRow("only a header") << QByteArray("点号,X,Y,H\n") << "文件中没有测点数据";
    QTest::newRow("binary") << QByteArray("P1,1,2,3\n\0\x01\x02", 12) << "文件不是文本文件（含有二进制内容），未读取";
}

void TestTerrainFiles::surveyPointErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const SurveyPointsCsvResult read = readSurveyPointsCsv(bytes);
    QVERIFY(read.points.empty());
    QCOMPARE(read.errors.value(0), error);
}

void TestTerrainFiles::breakLines()
{
    const SurveyPointsCsvResult points =
        readSurveyPointsCsv("A,0,0,1,坎\nB,10,0,2\nC,10,10,3,坎\nD,0,10,4,沟\nE,5,5,4,坎\n");
    QVERIFY(points.errors.isEmpty());
    const BreakLinesCsvResult read = readBreakLinesCsv("特征线\nA,E,C\n\nB,D,,\n", points.points);
    QVERIFY2(read.errors.isEmpty(), qPrintable(joined(read.errors)));
    QCOMPARE(read.lines.size(), std::size_t(2));
    QCOMPARE(read.lines[0].points, (std::vector<std::uint32_t>{0, 4, 2}));
    QCOMPARE(read.lines[0].label, std::string("第 2 行"));
    QCOMPARE(read.lines[1].points, (std::vector<std::uint32_t>{1, 3}));
    const BreakLinesCsvResult unknown = readBreakLinesCsv("A,Q,C\nB\n", points.points);
    QVERIFY(unknown.lines.empty());
    QCOMPARE(unknown.errors, (QStringList{"第 1 行：点号“Q”不在测点文件中", "第 2 行：特征线至少需要两个点号"}));
    // By code: the points coded 坎 in the file's order; 沟 has one point
    // and is not asked for.
    const std::vector<BreakLine> byCode = breakLinesByCode(points.points, {"坎", "沟"});
    QCOMPARE(byCode.size(), std::size_t(1));
    QCOMPARE(byCode[0].points, (std::vector<std::uint32_t>{0, 2, 4}));
    QCOMPARE(byCode[0].label, std::string("编码“坎”"));
}

// Four faces given by the file, in feet; each interpolated height is
// compared with the plane through the face's three points, solved here by
// Cramer's rule.
void TestTerrainFiles::landXmlFacesAgainstBarycentric()
{
    const QByteArray xml = R"(<?xml version="1.0"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2">
  <Units><Imperial linearUnit="foot" areaUnit="squareFoot" volumeUnit="cubicFeet" angularUnit="decimal degrees"/></Units>
  <CoordinateSystem epsgCode="4547"/>
  <Surfaces>
    <Surface name="原地面">
      <Definition surfType="TIN">
        <Pnts>
          <P id="1">1000 2000 100</P>
          <P id="2">1000 2100 110</P>
          <P id="3">1100 2100 130</P>
          <P id="4">1100 2000 105</P>
          <P id="5">1050 2050 140</P>
          <P id="6">1200 2200 0</P>
        </Pnts>
        <Faces>
          <F>1 2 5</F>
          <F>2 3 5</F>
          <F>3 4 5</F>
          <F>4 1 5</F>
          <F i="1">3 6 2</F>
        </Faces>
      </Definition>
    </Surface>
  </Surfaces>
</LandXML>)";
    const LandXmlSurface surface = readLandXmlSurface(xml);
    QVERIFY2(surface.errors.isEmpty(), qPrintable(joined(surface.errors)));
    QCOMPARE(surface.name, QString("原地面"));
    QCOMPARE(surface.coordinateSystem, QString("EPSG:4547"));
    QCOMPARE(surface.faces.size(), std::size_t(4));
    const TinBuild build = tinOfSurface(surface);
    QVERIFY(build.mesh);
    const double ft = 0.3048;
    struct P {
        double n, e, z;
    };
    const P p[] = {{1000, 2000, 100}, {1000, 2100, 110}, {1100, 2100, 130}, {1100, 2000, 105}, {1050, 2050, 140}};
    const int faces[4][3] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    for (const auto& f : faces) {
        const P &a = p[f[0]], &b = p[f[1]], &c = p[f[2]];
        for (const auto& w : {std::array<double, 3>{0.2, 0.3, 0.5}, {0.6, 0.3, 0.1}, {0.1, 0.1, 0.8}}) {
            // The place, in feet, then the plane z = k0 + k1 n + k2 e through
            // a, b, c by Cramer's rule.
            const double n = w[0] * a.n + w[1] * b.n + w[2] * c.n, e = w[0] * a.e + w[1] * b.e + w[2] * c.e;
            const double det = (b.n - a.n) * (c.e - a.e) - (c.n - a.n) * (b.e - a.e);
            const double k1 = ((b.z - a.z) * (c.e - a.e) - (c.z - a.z) * (b.e - a.e)) / det;
            const double k2 = ((b.n - a.n) * (c.z - a.z) - (c.n - a.n) * (b.z - a.z)) / det;
            const double expected = (a.z + k1 * (n - a.n) + k2 * (e - a.e)) * ft;
            const std::optional<double> h = build.mesh->heightAt(n * ft, e * ft);
            QVERIFY(h);
            QVERIFY2(std::abs(*h - expected) < 1e-9, qPrintable(QString("%1 %2").arg(*h).arg(expected)));
        }
    }
    // The invisible face is not ground.
    QVERIFY(!build.mesh->heightAt(1150 * ft, 2140 * ft));
}

void TestTerrainFiles::landXmlWithoutFacesIsTriangulated()
{
    const QByteArray xml = R"(<LandXML><Surfaces><Surface name="s"><SourceData><Breaklines>
<Breakline><PntList3D>0 0 100 0 20 100</PntList3D></Breakline></Breaklines></SourceData>
<Definition><Pnts><P id="a">-10 10 95</P><P id="b">10 10 95</P></Pnts></Definition></Surface></Surfaces></LandXML>)";
    const LandXmlSurface surface = readLandXmlSurface(xml);
    QVERIFY2(surface.errors.isEmpty(), qPrintable(joined(surface.errors)));
    QCOMPARE(surface.points.size(), std::size_t(4));
    QCOMPARE(surface.breakLines.size(), std::size_t(1));
    const TinBuild build = tinOfSurface(surface);
    QVERIFY(build.mesh);
    // Along the break line (the ridge from (0, 0) to (0, 20)) the height is 100.
    QCOMPARE(*build.mesh->heightAt(0, 10), 100.0);
    QCOMPARE(*build.mesh->heightAt(-5, 10), 97.5);
}

void TestTerrainFiles::landXmlErrors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown point")
        << QByteArray("<LandXML><Surfaces><Surface><Definition><Pnts><P id=\"1\">0 0 0</P></Pnts>\n<Faces><F>1 2 3</F></Faces>"
                      "</Definition></Surface></Surfaces></LandXML>")
        << "第 2 行 <F>：点 id“2”不在 Pnts 中";
    QTest::newRow("two numbers")
        << QByteArray("<LandXML><Surfaces><Surface><Definition><Pnts><P id=\"1\">0 0</P></Pnts></Definition></Surface>"
                      "</Surfaces></LandXML>")
        << "第 1 行 <P>：内容“0 0”不是“北坐标 东坐标 高程”三个数";
    QTest::newRow("no surface") << QByteArray("<LandXML><Alignments/></LandXML>") << "文件中没有地面模型（Surface）";
    QTest::newRow("not LandXML") << QByteArray("<svg/>") << "第 1 行：根元素是 <svg>，不是 LandXML 文件";
    QTest::newRow("unit") << QByteArray("<LandXML><Units><Metric linearUnit=\"league\"/></Units></LandXML>")
                          << "第 1 行 <Metric>：不支持的长度单位“league”";
}

void TestTerrainFiles::landXmlErrors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    const LandXmlSurface surface = readLandXmlSurface(xml);
    QVERIFY(surface.points.empty() && surface.faces.empty());
    QCOMPARE(surface.errors.value(0), error);
}

void TestTerrainFiles::asciiGridAgainstBilinear_data()
{
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("height");  // NaN: no ground
    QTest::addColumn<int>("reason");
    // Halfway between rows 2 and 3 and columns 1 and 2: (5 + 6 + 9 + 10) / 4.
    QTest::newRow("middle of four") << 3000010.0 << 500010.0 << 7.5 << 0;
    // Halfway between rows 1 and 2, 0.7 of the way from column 1 to 2:
    // (1 + 0.7 · 1 + 5 + 0.7 · 1) / 2.
    QTest::newRow("off centre") << 3000020.0 << 500012.0 << 3.7 << 0;
    // On the line of column 4, halfway between rows 2 and 3: (8 + 12) / 2,
    // although the cell beside it has no value.
    QTest::newRow("on a column line beside nodata") << 3000010.0 << 500035.0 << 10.0 << 0;
    QTest::newRow("a cell centre") << 3000005.0 << 500015.0 << 10.0 << 0;
    QTest::newRow("needs the nodata cell") << 3000010.0 << 500030.0 << qQNaN() << int(NoGround::NoData);
    QTest::newRow("beyond the first row") << 3000026.0 << 500010.0 << qQNaN() << int(NoGround::Outside);
    QTest::newRow("west of the first column") << 3000010.0 << 500004.0 << qQNaN() << int(NoGround::Outside);
}

void TestTerrainFiles::asciiGridAgainstBilinear()
{
    QFETCH(double, north);
    QFETCH(double, east);
    QFETCH(double, height);
    QFETCH(int, reason);
    const QString path = dir_.filePath("grid.asc");
    writeFileBytes(path, kGrid);
    const DemOpening dem = openDem(path);
    QVERIFY2(dem.errors.isEmpty(), qPrintable(joined(dem.errors)));
    QCOMPARE(dem.grid.columns, 4);
    QCOMPARE(dem.grid.rows, 3);
    QCOMPARE(dem.grid.cellsWithoutValue, 1);
    QCOMPARE(dem.grid.minHeight, 1.0);
    QCOMPARE(dem.grid.maxHeight, 12.0);
    const std::optional<double> h = dem.terrain->heightAt(north, east);
    if (std::isnan(height)) {
        QVERIFY(!h);
        QCOMPARE(int(dem.terrain->noGroundAt(north, east)), reason);
    } else {
        QVERIFY(h);
        QVERIFY2(std::abs(*h - height) < 1e-12, qPrintable(QString::number(*h, 'g', 17)));
    }
}

// Along north 3,000,010 from east 500,000 to 500,040: the column lines at
// east 500,005, 015, 025 and 035, the third without ground (it needs the
// cell without a value); heights (5 + 9)/2, (6 + 10)/2, (8 + 12)/2.
void TestTerrainFiles::asciiGridCrossings()
{
    const QString path = dir_.filePath("grid.asc");
    writeFileBytes(path, kGrid);
    const DemOpening dem = openDem(path);
    QVERIFY(dem.terrain);
    std::vector<TerrainCrossing> crossings;
    dem.terrain->crossings({3000010, 500000}, {3000010, 500040}, crossings);
    QCOMPARE(crossings.size(), std::size_t(3));
    const double t[] = {0.125, 0.375, 0.875}, z[] = {7, 8, 10};
    for (std::size_t k = 0; k < 3; ++k) {
        QCOMPARE(crossings[k].t, t[k]);
        QCOMPARE(crossings[k].height, z[k]);
        QCOMPARE(crossings[k].edgeFrom.y, crossings[k].edgeTo.y);  // along a column line
    }
    // Diagonally from (3,000,004, 500,004) to (3,000,026, 500,036), north =
    // 3,000,004 + 22 t, east = 500,004 + 32 t: of the column lines only
    // east 500,015 (t = 11/32, north 3,000,011.5625: from row 2's 6 towards
    // row 3's 10 by 0.34375) lies within the rows and needs no cell without
    // a value; of the row lines north 3,000,005 (t = 1/22, from 9 towards 10
    // by 0.04545…) and 3,000,025 (t = 21/22, from 3 towards 4 by 0.95454…);
    // the row line 3,000,015 and the column line 500,025 need the cell
    // without a value.
    crossings.clear();
    dem.terrain->crossings({3000004, 500004}, {3000026, 500036}, crossings);
    QCOMPARE(crossings.size(), std::size_t(3));
    const double diagonalT[] = {1.0 / 22, 11.0 / 32, 21.0 / 22};
    const double diagonalZ[] = {9 + (500004 + 32.0 / 22 - 500005) / 10, 6 + 0.34375 * 4,
                                3 + (500004 + 32 * 21.0 / 22 - 500025) / 10};
    for (std::size_t k = 0; k < 3; ++k) {
        QVERIFY(std::abs(crossings[k].t - diagonalT[k]) < 1e-12);
        QVERIFY2(std::abs(crossings[k].height - diagonalZ[k]) < 1e-9, qPrintable(QString::number(crossings[k].height, 'g', 17)));
    }
}

// A grid of 21 × 21 cells of 5 m holding the plane z = 50 + 0.02 N − 0.03 E
// (N, E from the lower left corner), which bilinear interpolation gives
// exactly: the ground line along an arc lies on the plane, and its points
// between the multiples lie on lines through the cell centres.
void TestTerrainFiles::groundLineOverAGrid()
{
    QByteArray grid = "ncols 21\nnrows 21\nxllcorner 0\nyllcorner 0\ncellsize 5\n";
    auto plane = [](double n, double e) { return 50 + 0.02 * n - 0.03 * e; };
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c)
            grid += QByteArray::number(plane(105 - 2.5 - 5 * r, 2.5 + 5 * c), 'g', 17) + ' ';
        grid += '\n';
    }
    const QString path = dir_.filePath("plane.asc");
    writeFileBytes(path, grid);
    const DemOpening dem = openDem(path);
    QVERIFY2(dem.terrain, qPrintable(joined(dem.errors)));
    const ChainCentreline line = ChainCentreline(10, 10, 0.5).straight(20).arc(60, 70);
    const TerrainGroundLine ground = terrainGroundLine(line, *dem.terrain, {10, {}, {}, {}});
    QCOMPARE(ground.pieces.size(), std::size_t(1));
    int onLines = 0;
    for (const GroundPoint& g : ground.pieces.front().points()) {
        const PlanPoint p = line.at(g.chainage);
        QVERIFY(std::abs(g.elevation - plane(p.x, p.y)) < 1e-9);
        if (std::abs(std::remainder(g.chainage, 10)) < 1e-9)
            continue;
        // Off the multiples: on a row or column line of centres, 2.5 + 5 k.
        const double row = std::abs(std::remainder(p.x - 2.5, 5)), column = std::abs(std::remainder(p.y - 2.5, 5));
        QVERIFY2(std::min(row, column) < 1e-6 || g.chainage == line.endStation(), qPrintable(QString::number(g.chainage)));
        ++onLines;
    }
    QVERIFY(onLines > 20);
}

void TestTerrainFiles::badTerrainFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("unreadable grid") << "bad.asc" << QByteArray("this is not a grid\n1 2 3\n")
                                     << "不能作为 GeoTIFF 或 ASCII 格网（.asc）读取";
    QTest::newRow("nodata everywhere")
        << "empty.asc"
        << QByteArray("ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n-9999 -9999\n-9999 -9999\n")
        << "所有格网都是无数据值（nodata），没有地面高程";
    QTest::newRow("one cell") << "one.asc" << QByteArray("ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n5\n")
                              << "格网只有 1 列 1 行，至少需要 2 × 2";
    QTest::newRow("same place, two heights")
        << "points.csv" << QByteArray("A,0,0,1\nB,10,0,2\nC,0,10,3\nD,10,0,2.5\n")
        << "点“D”（第 4 行）与点“B”（第 2 行）坐标相同（X 10.000，Y 0.000），高程却不同（2.000 与 2.500）";
    QTest::newRow("three in a line") << "line.csv" << QByteArray("A,0,0,1\nB,5,5,2\nC,10,10,3\n")
                                     << "所有测点都在一条直线上，不能构成三角网";
    QTest::newRow("missing") << "missing.csv" << QByteArray() << "missing.csv：";
}

void TestTerrainFiles::badTerrainFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = dir_.filePath(name);
    if (!bytes.isEmpty())
        writeFileBytes(path, bytes);
    const TerrainOpening opening = openTerrain({path, {}, {}, {}, {}, {}});
    QVERIFY(!opening.terrain);
    QVERIFY2(opening.errors.value(0).startsWith(error), qPrintable(joined(opening.errors)));
}

void TestTerrainFiles::coordinateSystems()
{
    QVERIFY(planTransform("EPSG:4547", "EPSG:4547").same);
    // Zone CM 75°E to CM 78°E of CGCS2000: a point 1 km east of the first
    // zone's central meridian lies about 3° of longitude west of the
    // second's, 3 · π/180 · 6378 km · cos φ at latitude φ ≈ 31.6°.
    const PlanTransformResult zones = planTransform("EPSG:4534", "EPSG:4535");
    QVERIFY2(zones.reason.isEmpty(), qPrintable(zones.reason));
    QVERIFY(zones.transform && !zones.same);
    const PlanXY p{3500000, 501000};
    const std::optional<PlanXY> q = zones.transform->forward(p);
    QVERIFY(q);
    const double expected = 500000 - (3 * std::numbers::pi / 180 * 6378137 * std::cos(31.6 * std::numbers::pi / 180) - 1000);
    QVERIFY2(std::abs(q->y - expected) < 2000, qPrintable(QString::number(q->y)));
    const std::optional<PlanXY> back = zones.transform->inverse(*q);
    QVERIFY(back && std::abs(back->x - p.x) < 1e-6 && std::abs(back->y - p.y) < 1e-6);
    // Another datum needs local parameters; degrees are no plan grid.
    const PlanTransformResult datum = planTransform("EPSG:2435", "EPSG:4547");
    QVERIFY(!datum.transform);
    QVERIFY2(datum.reason.contains("需要不同基准之间的转换"), qPrintable(datum.reason));
    QVERIFY(planTransform("EPSG:4326", "EPSG:4547").reason.contains("不是投影坐标系"));
    QVERIFY(planTransform("no such system", "EPSG:4547").reason.startsWith("不认识坐标系"));
}

// A surface declared in zone CM 114°E, the job in CM 117°E: its points are
// taken over before the TIN is built, so the height at a point's converted
// place is the point's height.
void TestTerrainFiles::surfaceInAnotherZone()
{
    const QByteArray xml = R"(<LandXML><CoordinateSystem epsgCode="4547"/><Surfaces><Surface name="s"><Definition><Pnts>
<P id="1">3500000 500000 10</P><P id="2">3500000 500100 20</P><P id="3">3500100 500000 30</P></Pnts>
<Faces><F>1 2 3</F></Faces></Definition></Surface></Surfaces></LandXML>)";
    const QString path = dir_.filePath("zone.xml");
    writeFileBytes(path, xml);
    TerrainSource source{path, {}, {}, {}, {}, "EPSG:4548"};
    const TerrainOpening opening = openTerrain(source);
    QVERIFY2(opening.errors.isEmpty(), qPrintable(joined(opening.errors)));
    const PlanTransformResult zones = planTransform("EPSG:4547", "EPSG:4548");
    const std::optional<PlanXY> p = zones.transform->forward({3500100, 500000});
    QVERIFY(std::abs(*opening.terrain->heightAt(p->x, p->y) - 30) < 1e-6);
    QVERIFY(!opening.terrain->heightAt(3500100, 500000));
    source.jobCoordinateSystem = "EPSG:2435";
    QVERIFY(openTerrain(source).errors.value(0).startsWith("坐标系：从"));
}

// A 3 × 3 GeoTIFF of 100 m cells in CGCS2000 zone CM 114°E (EPSG:4547),
// written here through GDAL, opened for a job in zone CM 117°E: a place of
// the job's grid has the height of the DEM at its place in the file's
// grid, and a segment's crossings lie on the grid lines taken over.
void TestTerrainFiles::geoTiffInAnotherZone()
{
    const QString path = dir_.filePath("zone.tif");
    GDALAllRegister();
    {
        GDALDatasetH d = GDALCreate(GDALGetDriverByName("GTiff"), QFile::encodeName(path).constData(), 3, 3, 1,
                                    GDT_Float64, nullptr);
        QVERIFY(d);
        double transform[6] = {500000, 100, 0, 3500300, 0, -100};  // east, north of the top left corner
        GDALSetGeoTransform(d, transform);
        OGRSpatialReferenceH system = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(system, 4547);
        GDALSetSpatialRef(d, system);
        OSRDestroySpatialReference(system);
        // Rows from the north: the height is (north − 3,500,000) / 10 + (east − 500,000) / 100.
        double values[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                values[r * 3 + c] = (250 - 100 * r) / 10.0 + (50 + 100 * c) / 100.0;
        QCOMPARE(GDALRasterIO(GDALGetRasterBand(d, 1), GF_Write, 0, 0, 3, 3, values, 3, 3, GDT_Float64, 0, 0), CE_None);
        GDALClose(d);
    }
    const TerrainOpening opening = openTerrain({path, {}, {}, {}, {}, "EPSG:4548"});
    QVERIFY2(opening.errors.isEmpty(), qPrintable(joined(opening.errors)));
    const std::shared_ptr<const PlanTransform> toJob = planTransform("EPSG:4547", "EPSG:4548").transform;
    // The plane the bilinear surface is here: exact anywhere inside.
    auto height = [](PlanXY p) { return (p.x - 3500000) / 10 + (p.y - 500000) / 100; };
    for (const PlanXY inFile : {PlanXY{3500150, 500150}, PlanXY{3500100, 500080}, PlanXY{3500210, 500200}}) {
        const PlanXY job = *toJob->forward(inFile);
        const std::optional<double> h = opening.terrain->heightAt(job.x, job.y);
        QVERIFY(h);
        QVERIFY2(std::abs(*h - height(inFile)) < 1e-6, qPrintable(QString::number(*h - height(inFile))));
    }
    const PlanXY a = *toJob->forward({3500060, 500060}), b = *toJob->forward({3500240, 500230});
    std::vector<TerrainCrossing> crossings;
    opening.terrain->crossings(a, b, crossings);
    // The cell centres lie on east 500,050 + 100 c and north 3,500,250 − 100 r:
    // of their lines only east 500,150 and north 3,500,150 lie between the ends.
    QCOMPARE(crossings.size(), std::size_t(2));
    for (const TerrainCrossing& c : crossings) {
        const PlanXY p{a.x + c.t * (b.x - a.x), a.y + c.t * (b.y - a.y)};
        const double ex = c.edgeTo.x - c.edgeFrom.x, ey = c.edgeTo.y - c.edgeFrom.y;
        const double off = (ex * (p.y - c.edgeFrom.y) - ey * (p.x - c.edgeFrom.x)) / std::hypot(ex, ey);
        QVERIFY2(std::abs(off) < 1e-3, qPrintable(QString::number(off)));
    }
}

void TestTerrainFiles::crossSectionTable()
{
    CrossSectionGround a;
    a.station = 1020;
    a.left = {{0, 101.5}, {-2.3154, 101.1}, {-30, 99.9996}};
    a.right = {{0, 101.5}, {3, 102}};
    CrossSectionGround none;
    none.station = 1040;
    const QByteArray csv = writeCrossSectionCsv({a, none});
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF桩号,侧别,中桩地面高程,平距,高程\r\n"
                             "K1+020.000,左,101.500,2.315,101.100,30.000,100.000\r\n"
                             "K1+020.000,右,101.500,3.000,102.000\r\n"
                             "K1+040.000,左,\r\n"
                             "K1+040.000,右,\r\n"));
    const QByteArray labelled = writeCrossSectionCsv({none}, [](double) { return std::string("K1+040.000=K1+050.000"); });
    QVERIFY(labelled.contains("\r\nK1+040.000=K1+050.000,左,\r\n"));
}

QTEST_MAIN(TestTerrainFiles)
#include "tst_terrain_files.moc"
