#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "files/landxml.h"
#include "files/project_file.h"
#include "files/job_files.h"
#include "support/scratch_files.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::ChainBreaks)

namespace {

// A job with something other than the default in every setting, a radius
// between equal grades (kept though it makes no curve), a radius that
// LandXML's curve length gives back only to within rounding, a ground line
// and features of every shape, remarks with the characters XML escapes.
Job fullProject()
{
    Job p;
    p.points = {{3200, 152.4, 0, "接 K3 段"},
                {3720, 163.32, 8000, "跨线桥 <净空> & \"5.5 m\""},
                {4310, 155.125, 6000.123456789},
                {4597.5, 160.875, 2500},  // 2 % in and out, exactly: no curve
                {4885, 166.625, 0},
                {5450, 180.25, 0}};
    // No ground from 3250.5 to 4000 (beyond the terrain's edge).
    p.ground = GroundLine({{3200, 150.33}, {3250.5, 151.66}, {4000, 149.123456789012}, {5450, 178}}, {1});
    RouteFeature bridge;
    bridge.type = RouteFeatureType::Bridge;
    bridge.station = 3900;
    bridge.endStation = 4020.5;
    bridge.name = "跨河大桥 \"左幅\"\t<K3+900> & \r";
    bridge.minElevation = 158.25;
    bridge.note = "3-40 m 预应力 T 梁 & 桩基础";
    RouteFeature culvert;
    culvert.type = RouteFeatureType::Culvert;
    culvert.station = 4400;
    culvert.maxElevation = 170;
    culvert.minElevation = 150;
    culvert.note = "1-4×2 m 盖板涵\n第二行";
    culvert.fixed = true;
    RouteFeature benchmark;
    benchmark.type = RouteFeatureType::Benchmark;
    benchmark.station = 3300;
    p.features = {bridge, culvert, benchmark};

    JobSettings& s = p.settings;
    s.designSpeed = 60;
    s.stationInterval = 12.5;
    s.earthwork = {24.5, 1.75, 0.75};
    s.sheet.paper = SheetPaper::A1;
    s.sheet.horizontalScale = 1000;
    s.sheet.exaggeration = 5;
    s.sheet.overlap = 50;
    s.sheet.projectName = "某某高速公路 A1 合同段";
    s.sheet.drawingNumber = "S3-2-1";
    s.sheet.horizontalBand = false;
    s.sheet.curvesInBand = true;
    s.sheet.fillCutSplit = true;
    s.sheet.geology = {{3200, 3800, "粉质黏土，硬塑"}, {3800, 5450, "强风化砂岩 & \"泥岩\""}};
    s.terrain = {"地形/K3 测量点 & 特征线.csv", TerrainKind::Dem, true, 25.5};
    return p;
}

bool sameProject(const Job& a, const Job& b)
{
    return a.points == b.points && a.ground == b.ground && a.features == b.features
           && a.settings == b.settings;
}

QByteArray replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    if (!bytes.contains(from))
        qFatal("the file lacks %s", from.constData());
    return bytes.replace(from, to);
}

}  // namespace

class TestProjectFile : public QObject {
    Q_OBJECT

private slots:
    void roundTripGivesEverythingBack();
    void aCadSuiteFindsTheProfileAndTheGround();
    void plainLandXmlIsAProjectWithoutExtras();
    void radiiFromAFileEditedElsewhere();
    void curveLengthsBeyondSixDecimals_data();
    void curveLengthsBeyondSixDecimals();
    void settingsMissingOrUnknown();
    void refusesBadExtrasWithTheLine_data();
    void refusesBadExtrasWithTheLine();
    void validatesAgainstTheSchema();
    void savesAndLoadsByPath();
    void chainBreaksAsStationEquations();
    void aLaterFormatIsNotKept_data();
    void aLaterFormatIsNotKept();
    void chainBreaksFromOtherPrograms_data();
    void chainBreaksFromOtherPrograms();
};

void TestProjectFile::roundTripGivesEverythingBack()
{
    const Job project = fullProject();
    const ProjectFileResult read = readProjectFile(writeProjectFile(project, QStringLiteral("K3 段")));
    QCOMPARE(read.errors, QStringList());
    QVERIFY(read.hasSettings);
    QCOMPARE(read.profileName, QStringLiteral("K3 段"));
    QVERIFY(read.project.points == project.points);
    QVERIFY(read.project.ground == project.ground);
    QCOMPARE(read.project.features.size(), project.features.size());
    for (std::size_t k = 0; k < project.features.size(); ++k)
        QVERIFY2(read.project.features[k] == project.features[k], project.features[k].name.c_str());
    QVERIFY(read.project.settings.sheet == project.settings.sheet);
    QVERIFY(read.project.settings == project.settings);

    // An empty job, and one with nothing but its points.
    Job bare;
    bare.points = {{0, 100, 0}, {500, 105, 0}};
    const ProjectFileResult back = readProjectFile(writeProjectFile(bare, {}));
    QCOMPARE(back.errors, QStringList());
    QVERIFY(sameProject(back.project, bare));
}

// The file is an ordinary LandXML profile to any reader of it: the points
// with curve lengths that give the radii, the ground line as a ProfSurf.
void TestProjectFile::aCadSuiteFindsTheProfileAndTheGround()
{
    const Job project = fullProject();
    const QByteArray bytes = writeProjectFile(project, QStringLiteral("K3 段"));
    // The points are written as the LandXML export writes them.
    const auto built = VerticalAlignment::build(project.points);
    const QByteArray exported = writeLandXml(std::get<VerticalAlignment>(built), QStringLiteral("K3 段"));
    int curves = 0;
    for (const QByteArray& line : exported.split('\n')) {
        if (line.contains("<PVI>") || line.contains("<ParaCurve")) {
            QVERIFY2(bytes.contains(line), line.constData());
            curves += line.contains("<ParaCurve");
        }
    }
    QCOMPARE(curves, 2);
    QVERIFY(bytes.contains("<PVI>4597.5 160.875</PVI>"));
    QVERIFY(bytes.contains("<ProfSurf name=\"地面线\">"));
    const LandXmlResult plain = readLandXml(bytes);
    QCOMPARE(plain.errors, QStringList());
    QCOMPARE(plain.points.size(), project.points.size());
    for (std::size_t k = 0; k < project.points.size(); ++k) {
        QCOMPARE(plain.points[k].chainage, project.points[k].chainage);
        QCOMPARE(plain.points[k].elevation, project.points[k].elevation);
        const double expected = k == 3 ? 0 : project.points[k].radius;  // equal grades: no curve
        // Lengths are written with six decimals, which tell a radius to
        // 5e-7 m over the grade change: 8000 and 2500 exactly, 6000.123456789
        // (a change of 0.0339) to 1.5e-5 m.
        const double tolerance = k == 2 ? 1.5e-5 : 0;
        QVERIFY2(std::fabs(plain.points[k].radius - expected) <= tolerance,
                 qPrintable(QString::number(plain.points[k].radius, 'g', 17)));
    }
    QVERIFY(plain.ground == project.ground);
}

void TestProjectFile::plainLandXmlIsAProjectWithoutExtras()
{
    const std::vector<AlignmentPoint> points{{0, 100, 0}, {500, 110, 5000}, {1000, 100, 0}};
    const auto built = VerticalAlignment::build(points);
    const QByteArray bytes = writeLandXml(std::get<VerticalAlignment>(built), QStringLiteral("P"));
    const ProjectFileResult read = readProjectFile(bytes);
    QCOMPARE(read.errors, QStringList());
    QVERIFY(!read.hasSettings);
    QVERIFY(read.project.features.empty());
    QVERIFY(read.project.ground.empty());
    QVERIFY(read.project.settings == JobSettings{});
    QCOMPARE(read.project.points.size(), points.size());
    QVERIFY(std::fabs(read.project.points[1].radius - 5000) < 1e-9);

    // What readLandXml refuses, readProjectFile refuses alike.
    const ProjectFileResult broken = readProjectFile("<LandXML><Alignments>");
    QVERIFY(!broken.errors.isEmpty());
    QCOMPARE(broken.errors, readLandXml("<LandXML><Alignments>").errors);
}

// A listed radius is taken only where it gives the curve the file has.
void TestProjectFile::radiiFromAFileEditedElsewhere()
{
    const Job project = fullProject();
    const QByteArray bytes = writeProjectFile(project, QStringLiteral("P"));

    // The second curve lengthened elsewhere to 90 m: its radius is the
    // length's, 90 / |5.75 / 287.5 - (155.125 - 163.32) / 590|; the others
    // stay exact.
    QByteArray lengthened = bytes;
    lengthened.replace(QRegularExpression(QStringLiteral("<ParaCurve length=\"[0-9.]+\">4310 ")).match(QString::fromUtf8(bytes)).captured().toUtf8(),
                       "<ParaCurve length=\"90\">4310 ");
    QVERIFY(lengthened.contains("<ParaCurve length=\"90\">4310 155.125</ParaCurve>"));
    const ProjectFileResult read = readProjectFile(lengthened);
    QCOMPARE(read.errors, QStringList());
    const double change = 5.75 / 287.5 - (155.125 - 163.32) / 590;
    QVERIFY(std::fabs(read.project.points[2].radius - 90 / change) < 1e-6);
    QCOMPARE(read.project.points[1].radius, project.points[1].radius);
    QCOMPARE(read.project.points[3].radius, 2500.0);

    // A point added elsewhere: the list no longer fits, every radius comes
    // from the curves.
    const QByteArray added = replaced(bytes, "<PVI>4885 166.625</PVI>", "<PVI>4885 166.625</PVI><PVI>5000 168.9</PVI>");
    const ProjectFileResult more = readProjectFile(added);
    QCOMPARE(more.errors, QStringList());
    QCOMPARE(more.project.points.size(), project.points.size() + 1);
    QCOMPARE(more.project.points[3].radius, 0.0);
    QVERIFY(std::fabs(more.project.points[1].radius - 8000) < 1e-9);
}

// Curve lengths are written to six decimals; a file whose length has more
// (edited elsewhere, or from an older writer) reads the same once saved, and
// a listed radius whose length rounds to the one written is kept exactly.
// Grades 12 / 400 and -8 / 400: a grade change of 0.05.
void TestProjectFile::curveLengthsBeyondSixDecimals_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<QByteArray>("radii");
    QTest::addColumn<double>("radius");  // by hand: the list's, or the length over 0.05
    QTest::newRow("seven decimals, the list's radius another") << QByteArray("150.1234567") << QByteArray("0 3000 0")
                                                               << 3002.469134;
    QTest::newRow("binary noise of an older writer, edited")
        << QByteArray("167.542147483647") << QByteArray("0 3000 0") << 3350.84294967294;
    QTest::newRow("the list's radius, its length rounded to six decimals")
        << QByteArray("150.123457") << QByteArray("0 3002.4691341 0") << 3002.4691341;
}

void TestProjectFile::curveLengthsBeyondSixDecimals()
{
    QFETCH(QByteArray, length);
    QFETCH(QByteArray, radii);
    QFETCH(double, radius);
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<LandXML><Alignments><Alignment name=\"a\"><Profile name=\"a\">"
                             "<ProfAlign name=\"a\"><PVI>0 100</PVI><ParaCurve length=\"" + length + "\">400 112</ParaCurve>"
                             "<PVI>800 104</PVI><Feature name=\"r\" code=\"talvenor.radii\"><Property label=\"radii\" value=\""
                             + radii + "\"/></Feature></ProfAlign></Profile></Alignment></Alignments></LandXML>\n";
    const ProjectFileResult read = readProjectFile(bytes);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.project.points.size(), 3u);
    QVERIFY2(std::fabs(read.project.points[1].radius - radius) <= 1e-9 * radius,
             QByteArray::number(read.project.points[1].radius, 'g', 17).constData());

    const QByteArray written = writeProjectFile(read.project, read.profileName);
    const QString writtenLength =
        QRegularExpression(QStringLiteral("<ParaCurve length=\"([0-9.]+)\"")).match(QString::fromUtf8(written)).captured(1);
    QVERIFY2(!writtenLength.contains(QLatin1Char('.')) || writtenLength.section(QLatin1Char('.'), 1).size() <= 6,
             qPrintable(writtenLength));
    const ProjectFileResult again = readProjectFile(written);
    QCOMPARE(again.errors, QStringList());
    QVERIFY(again.project.points == read.project.points);
}

void TestProjectFile::settingsMissingOrUnknown()
{
    const QByteArray bytes = writeProjectFile(fullProject(), QStringLiteral("P"));
    // A file from an older version lacks a setting; one from a newer
    // version has one this version does not know.
    QByteArray edited = replaced(bytes, "<Property label=\"stationInterval\" value=\"12.5\"/>",
                                 "<Property label=\"sheet.titleBlock\" value=\"新\"/>");
    const ProjectFileResult read = readProjectFile(edited);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.project.settings.stationInterval, JobSettings{}.stationInterval);
    QCOMPARE(read.project.settings.designSpeed, 60);
    QCOMPARE(read.project.settings.sheet.geology.size(), std::size_t(2));
}

void TestProjectFile::refusesBadExtrasWithTheLine_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");

    QTest::newRow("speed not in the standard") << QByteArray("label=\"designSpeed\" value=\"60\"")
                                               << QByteArray("label=\"designSpeed\" value=\"90\"")
                                               << QStringLiteral("设置 designSpeed 的值“90”不是规范中的设计速度");
    // Every setting is held to the rule the command line and the window hold it to.
    const QString intervalRule = QStringLiteral("应为 0.001 至 10000000 之间的米数，小数不超过 6 位");
    QTest::newRow("interval zero") << QByteArray("label=\"stationInterval\" value=\"12.5\"")
                                   << QByteArray("label=\"stationInterval\" value=\"0\"")
                                   << QStringLiteral("设置 stationInterval 的值“0”") + intervalRule;
    QTest::newRow("interval below a millimetre") << QByteArray("label=\"stationInterval\" value=\"12.5\"")
                                                 << QByteArray("label=\"stationInterval\" value=\"0.0004\"")
                                                 << QStringLiteral("设置 stationInterval 的值“0.0004”") + intervalRule;
    QTest::newRow("interval of more decimals than a station holds")
        << QByteArray("label=\"stationInterval\" value=\"12.5\"")
        << QByteArray("label=\"stationInterval\" value=\"0.123456789012345\"")
        << QStringLiteral("设置 stationInterval 的值“0.123456789012345”") + intervalRule;
    QTest::newRow("interval beyond the chainages") << QByteArray("label=\"stationInterval\" value=\"12.5\"")
                                                   << QByteArray("label=\"stationInterval\" value=\"1e300\"")
                                                   << intervalRule;
    QTest::newRow("a negative slope") << QByteArray("label=\"earthwork.cutSlope\" value=\"0.75\"")
                                      << QByteArray("label=\"earthwork.cutSlope\" value=\"-1\"")
                                      << QStringLiteral("设置 earthwork.cutSlope 的值“-1”应为 0 至 20 之间的数");
    QTest::newRow("a slope flatter than any") << QByteArray("label=\"earthwork.fillSlope\" value=\"1.75\"")
                                              << QByteArray("label=\"earthwork.fillSlope\" value=\"25\"")
                                              << QStringLiteral("设置 earthwork.fillSlope 的值“25”应为 0 至 20 之间的数");
    QTest::newRow("a roadbed wider than any") << QByteArray("label=\"earthwork.roadbedWidth\" value=\"24.5\"")
                                              << QByteArray("label=\"earthwork.roadbedWidth\" value=\"1e300\"")
                                              << QStringLiteral("设置 earthwork.roadbedWidth 的值“1e300”应为大于 0、不大于 100 的米数");
    QTest::newRow("a roadbed of no width") << QByteArray("label=\"earthwork.roadbedWidth\" value=\"24.5\"")
                                           << QByteArray("label=\"earthwork.roadbedWidth\" value=\"0\"")
                                           << QStringLiteral("应为大于 0、不大于 100 的米数");
    QTest::newRow("a scale off the list") << QByteArray("label=\"sheet.horizontalScale\" value=\"1000\"")
                                          << QByteArray("label=\"sheet.horizontalScale\" value=\"0.001\"")
                                          << QStringLiteral("设置 sheet.horizontalScale 的值“0.001”应为 500、1000、2000 或 5000");
    QTest::newRow("an exaggeration off the list") << QByteArray("label=\"sheet.exaggeration\" value=\"5\"")
                                                  << QByteArray("label=\"sheet.exaggeration\" value=\"7\"")
                                                  << QStringLiteral("设置 sheet.exaggeration 的值“7”应为 1、2、5、10、20 或 50");
    QTest::newRow("an overlap longer than the dialog's") << QByteArray("label=\"sheet.overlap\" value=\"50\"")
                                                         << QByteArray("label=\"sheet.overlap\" value=\"600\"")
                                                         << QStringLiteral("设置 sheet.overlap 的值“600”应为 0 至 500 之间的米数");
    QTest::newRow("a geology note backwards") << QByteArray("label=\"to\" value=\"3800\"")
                                              << QByteArray("label=\"to\" value=\"3100\"")
                                              << QStringLiteral("<Feature>：第 1 条地质概况：终点桩号须大于起点桩号");
    QTest::newRow("geology notes overlapping") << QByteArray("label=\"from\" value=\"3800\"")
                                               << QByteArray("label=\"from\" value=\"3700\"")
                                               << QStringLiteral("<Feature>：第 2 条地质概况：与第 1 条的桩号范围重叠");
    QTest::newRow("not a whole number") << QByteArray("label=\"sheet.exaggeration\" value=\"5\"")
                                        << QByteArray("label=\"sheet.exaggeration\" value=\"5.5\"")
                                        << QStringLiteral("设置 sheet.exaggeration 的值“5.5”不是整数");
    QTest::newRow("paper") << QByteArray("label=\"sheet.paper\" value=\"A1\"")
                           << QByteArray("label=\"sheet.paper\" value=\"A0\"") << QStringLiteral("应为 A4、A3 或 A1");
    QTest::newRow("a flag") << QByteArray("label=\"sheet.curvesInBand\" value=\"true\"")
                            << QByteArray("label=\"sheet.curvesInBand\" value=\"yes\"")
                            << QStringLiteral("应为 true 或 false");
    QTest::newRow("a feature's station") << QByteArray("label=\"station\" value=\"4400\"")
                                         << QByteArray("label=\"station\" value=\"K4+400\"")
                                         << QStringLiteral("<Property>：station 的值“K4+400”不是数字");
    QTest::newRow("a feature's type") << QByteArray("label=\"type\" value=\"涵洞\"")
                                      << QByteArray("label=\"type\" value=\"隧道\"")
                                      << QStringLiteral("不认识的控制点与构造物类型“隧道”");
    QTest::newRow("a feature's 固定") << QByteArray("label=\"fixed\" value=\"true\"")
                                      << QByteArray("label=\"fixed\" value=\"是\"")
                                      << QStringLiteral("<Property>：fixed 的值“是”应为 true 或 false");
    QTest::newRow("a span backwards") << QByteArray("label=\"endStation\" value=\"4020.5\"")
                                      << QByteArray("label=\"endStation\" value=\"3800\"")
                                      << QStringLiteral("<Feature>：终点桩号 K3+800.000 须大于桩号 K3+900.000");
    QTest::newRow("radii") << QByteArray("value=\"0 8000 ") << QByteArray("value=\"0 R8000 ")
                           << QStringLiteral("竖曲线半径列表中有不是数字的内容");
}

void TestProjectFile::refusesBadExtrasWithTheLine()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    const QByteArray bytes = replaced(writeProjectFile(fullProject(), QStringLiteral("P")), from, to);
    const ProjectFileResult read = readProjectFile(bytes);
    QCOMPARE(read.errors.size(), 1);
    QVERIFY2(read.errors.front().contains(error), qPrintable(read.errors.front()));
    // The line named is the one with the change.
    const qsizetype at = bytes.indexOf(to);
    const int line = int(bytes.left(at).count('\n')) + 1;
    QVERIFY2(read.errors.front().startsWith(QStringLiteral("第 %1 行").arg(line))
                 || error.startsWith(QLatin1StringView("<Feature>")),
             qPrintable(read.errors.front()));
    QVERIFY(read.project.points.empty());
}

void TestProjectFile::validatesAgainstTheSchema()
{
#if defined(TALVENOR_XMLLINT) && defined(TALVENOR_LANDXML_SCHEMA)
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto validate = [&](const QByteArray& bytes, const QString& name) {
        const QString path = dir.filePath(name);
        writeFileBytes(path, bytes);
        QProcess xmllint;
        xmllint.start(QStringLiteral(TALVENOR_XMLLINT),
                      {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(TALVENOR_LANDXML_SCHEMA), path});
        if (!xmllint.waitForFinished(60000))
            return QByteArray("xmllint did not finish");
        return xmllint.exitCode() == 0 ? QByteArray() : xmllint.readAllStandardError();
    };
    QByteArray problems = validate(writeProjectFile(fullProject(), QStringLiteral("K3 段")), "full.xml");
    QVERIFY2(problems.isEmpty(), problems.constData());
    Job bare;
    bare.points = {{0, 100, 0}, {500, 105, 0}};
    problems = validate(writeProjectFile(bare, {}), "bare.xml");
    QVERIFY2(problems.isEmpty(), problems.constData());
    problems = validate(writeProjectFile(Job{}, {}), "empty.xml");
    QVERIFY2(problems.isEmpty(), problems.constData());
    Job withBreaks = bare;
    withBreaks.chainBreaks = {{100, 120, "改线 & <说明>"}, {300, 250, ""}};
    problems = validate(writeProjectFile(withBreaks, {}), "breaks.xml");
    QVERIFY2(problems.isEmpty(), problems.constData());
    // The check can fail: a Property without its value is not LandXML.
    problems = validate(replaced(writeProjectFile(bare, {}), " value=\"0 0\"", ""), "invalid.xml");
    QVERIFY(problems.contains("value"));
#else
    QSKIP("xmllint or the LandXML 1.2 schema was not found when the build was configured");
#endif
}

void TestProjectFile::savesAndLoadsByPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Job project = fullProject();
    QString error;
    QVERIFY2(saveJob(dir.filePath("job.xml"), project, &error), qPrintable(error));
    const LoadedJob loaded = loadJob(dir.filePath("job.xml"));
    QCOMPARE(loaded.errors, QStringList());
    QVERIFY(loaded.hasSettings);
    QVERIFY(sameProject(loaded.project, project));
    QVERIFY(fileBytes(dir.filePath("job.xml")).contains("<Alignment name=\"job\""));

    // An alignment CSV is a project of points only.
    writeFileBytes(dir.filePath("points.csv"), "0,100,0\n500,105,0\n");
    const LoadedJob points = loadJob(dir.filePath("points.csv"));
    QCOMPARE(points.errors, QStringList());
    QVERIFY(!points.hasSettings);
    QCOMPARE(points.project.points.size(), std::size_t(2));

    // Route features by path: CSV both ways, and those of a project file.
    QVERIFY2(saveRouteFeatures(dir.filePath("features.csv"), project.features, &error), qPrintable(error));
    const LoadedRouteFeatures csv = loadRouteFeatures(dir.filePath("features.csv"));
    QCOMPARE(csv.errors, QStringList());
    // Texts of several lines are quoted, line breaks and all: they read back
    // as they were.
    QVERIFY(csv.features == project.features);
    const LoadedRouteFeatures fromProject = loadRouteFeatures(dir.filePath("job.xml"));
    QCOMPARE(fromProject.errors, QStringList());
    QVERIFY(fromProject.features == project.features);
    QVERIFY(!loadRouteFeatures(dir.filePath("features.xlsx")).errors.isEmpty());
    QVERIFY(!loadJob(dir.filePath("missing.xml")).errors.isEmpty());
}


// A 短链 K3+456.780=K3+500.000 (the stations after it are 43.22 m ahead of
// the distance) and a 长链 K4+800.000=K4+750.000. The line reaches the
// first at 3456.78; from there labels run 43.22 m ahead, so K4+800.000 is at
// 4800 - 43.22 = 4756.78 along the line (LandXML's staInternal).
void TestProjectFile::chainBreaksAsStationEquations()
{
    Job job = fullProject();
    job.chainBreaks = {{3456.78, 3500, "K3 改线 & \"左线\""}, {4800, 4750, ""}};
    const QByteArray bytes = writeProjectFile(job, QStringLiteral("K3 段"));
    QVERIFY(bytes.contains("<StaEquation staAhead=\"3500\" staBack=\"3456.78\" staInternal=\"3456.78\""));
    QVERIFY(bytes.contains("<StaEquation staAhead=\"4750\" staBack=\"4800\" staInternal=\"4756.78\""));
    const ProjectFileResult read = readProjectFile(bytes);
    QCOMPARE(read.errors, QStringList());
    QVERIFY(read.project.chainBreaks == job.chainBreaks);
    QVERIFY(sameProject(read.project, job));

    // Breaks that make no stationing (typed so, reported by the job) are
    // kept as they are, not lost on save.
    job.chainBreaks = {{4000, 4000, ""}, {3900, 3950, "次序错"}};
    const ProjectFileResult kept = readProjectFile(writeProjectFile(job, {}));
    QVERIFY2(kept.errors.isEmpty(), qPrintable(kept.errors.join(QLatin1Char(10))));
    QVERIFY(kept.project.chainBreaks == job.chainBreaks);
}

void TestProjectFile::chainBreaksFromOtherPrograms_data()
{
    QTest::addColumn<QByteArray>("units");
    QTest::addColumn<QByteArray>("equations");
    QTest::addColumn<ChainBreaks>("breaks");
    QTest::addColumn<QString>("error");
    const QByteArray metric = "<Metric linearUnit=\"meter\"/>";
    const ChainBreaks both = {{3456.78, 3500, "改线"}, {4800, 4750, ""}};
    QTest::newRow("staBack given") << metric
                                   << QByteArray("<StaEquation staBack=\"3456.78\" staAhead=\"3500\" staInternal=\"3456.78\" desc=\"改线\"/>"
                                                 "<StaEquation staBack=\"4800\" staAhead=\"4750\" staInternal=\"4756.78\"/>")
                                   << both << QString();
    // Without staBack the stations run on to the break from the one before.
    QTest::newRow("staBack left out")
        << metric
        << QByteArray("<StaEquation staAhead=\"3500\" staInternal=\"3456.78\" desc=\"改线\"/>"
                      "<StaEquation staAhead=\"4750\" staInternal=\"4756.78\" staIncrement=\"increasing\"/>")
        << both << QString();
    // 1000 ft = 304.8 m, 1100 ft = 335.28 m.
    QTest::newRow("in feet") << QByteArray("<Imperial linearUnit=\"foot\"/>")
                             << QByteArray("<StaEquation staAhead=\"1100\" staInternal=\"1000\"/>")
                             << ChainBreaks{{304.8, 335.28, ""}} << QString();
    QTest::newRow("staBack against staInternal")
        << metric
        << QByteArray("<StaEquation staBack=\"3456.78\" staAhead=\"3500\" staInternal=\"3456.78\"/>"
                      "<StaEquation staBack=\"4790\" staAhead=\"4750\" staInternal=\"4756.78\"/>")
        << ChainBreaks{}
        << QStringLiteral("<StaEquation>：staBack K4+790.000 与 staInternal 4756.780 不符（按前面的断链，该处桩号应为 K4+800.000）");
    QTest::newRow("decreasing") << metric
                                << QByteArray("<StaEquation staAhead=\"3500\" staInternal=\"3456.78\" staIncrement=\"decreasing\"/>")
                                << ChainBreaks{} << QStringLiteral("桩号递减（staIncrement=\"decreasing\"）的断链不能读取");
    QTest::newRow("no staAhead") << metric << QByteArray("<StaEquation staInternal=\"3456.78\"/>") << ChainBreaks{}
                                 << QStringLiteral("<StaEquation>：缺少 staAhead 属性");
    QTest::newRow("not a number") << metric << QByteArray("<StaEquation staAhead=\"K3+500\" staInternal=\"3456.78\"/>")
                                  << ChainBreaks{} << QStringLiteral("<StaEquation>：staAhead 属性“K3+500”不是数字");
}

// Equations of the Alignment whose profile is read; another Alignment's are
// not this job's.
void TestProjectFile::chainBreaksFromOtherPrograms()
{
    QFETCH(QByteArray, units);
    QFETCH(QByteArray, equations);
    QFETCH(ChainBreaks, breaks);
    QFETCH(QString, error);
    const QByteArray bytes =
        "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n<Units>"
        + units + "</Units>\n<Alignments>\n<Alignment name=\"A\" length=\"2000\" staStart=\"3000\">\n" + equations
        + "\n<Profile><ProfAlign name=\"P\"><PVI>3000 100</PVI><PVI>5000 120</PVI></ProfAlign></Profile>\n"
          "</Alignment>\n<Alignment name=\"B\" length=\"10\" staStart=\"0\"><StaEquation staAhead=\"1\" "
          "staInternal=\"1\" staIncrement=\"decreasing\"/></Alignment>\n</Alignments>\n</LandXML>\n";
    const ProjectFileResult read = readProjectFile(bytes);
    if (error.isEmpty()) {
        QCOMPARE(read.errors, QStringList());
        QCOMPARE(read.project.chainBreaks.size(), breaks.size());
        for (std::size_t k = 0; k < breaks.size(); ++k) {
            QCOMPARE(read.project.chainBreaks[k].back, breaks[k].back);
            QCOMPARE(read.project.chainBreaks[k].ahead, breaks[k].ahead);
            QCOMPARE(QString::fromStdString(read.project.chainBreaks[k].note), QString::fromStdString(breaks[k].note));
        }
    } else {
        QCOMPARE(read.errors.size(), 1);
        QVERIFY2(read.errors.front().startsWith(QStringLiteral("第 6 行 ")), qPrintable(read.errors.front()));
        QVERIFY2(read.errors.front().contains(error), qPrintable(read.errors.front()));
        QVERIFY(read.project.points.empty());
    }
}

void TestProjectFile::aLaterFormatIsNotKept_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("kept");
    QTest::newRow("this version's") << QByteArray("2") << true;
    QTest::newRow("before versions were written") << QByteArray() << true;
    QTest::newRow("a later one") << QByteArray("3") << false;
    QTest::newRow("not a version") << QByteArray("x") << false;
}

// A file of a later format loads (what this version knows of it) but says
// what it does not keep, so that it is not saved over.
void TestProjectFile::aLaterFormatIsNotKept()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, kept);
    const QByteArray property = "<Property label=\"formatVersion\" value=\"2\"/>";
    const QByteArray written = writeProjectFile(fullProject(), QStringLiteral("P"));
    QVERIFY(written.contains(property));
    const QByteArray bytes = replaced(written, property,
                                      version.isEmpty() ? QByteArray() : "<Property label=\"formatVersion\" value=\"" + version + "\"/>");
    const ProjectFileResult read = readProjectFile(bytes);
    QCOMPARE(read.errors, QStringList());
    QVERIFY(sameProject(read.project, fullProject()));
    QCOMPARE(read.notKept.isEmpty(), kept);
    if (!kept)
        QVERIFY2(read.notKept.front().contains(QStringLiteral("“%1”").arg(QString::fromLatin1(version))), qPrintable(read.notKept.front()));
}

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_project_file.moc"
