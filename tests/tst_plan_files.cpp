#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "calc/plan/horizontal_alignment.h"
#include "files/landxml.h"
#include "files/landxml_plan.h"
#include "files/plan_csv.h"
#include "files/plan_files.h"
#include "files/project_file.h"
#include "support/scratch_files.h"

using namespace talvenor;

using Points = std::vector<IntersectionPoint>;
Q_DECLARE_METATYPE(Points)

namespace {

IntersectionPoint at(std::string name, double x, double y, double r = 0, double ls1 = 0, double ls2 = -1)
{
    return {std::move(name), x, y, r, ls1, ls2 < 0 ? ls1 : ls2};
}

// The design of tests/plan/other_program_export.xml (make_export_fixture.py).
const Points kExportDesign = {at("QD", 3456000, 512000), at("JD1", 3456800, 512300, 600, 120),
                              at("JD2", 3457300, 513300, 450, 100, 80), at("JD3", 3458200, 513500, 1000),
                              at("ZD", 3458500, 514400)};

QByteArray fixture(const char* name)
{
    return fileBytes(QStringLiteral(TALVENOR_SOURCE_DIR "/tests/plan/") + QString::fromLatin1(name));
}

// A route with spirals, one without, and a point on a straight.
Job jobWithPlan()
{
    Job job;
    job.points = {{1000, 100, 0}, {1800, 108, 6000}, {2600, 100, 0}};
    job.plan.startStation = 1000;
    job.plan.points = {at("QD", 3456000, 38512000), at("", 3456300, 38512400),
                       at("JD2", 3456600, 38512800, 800, 120, 100), at("JD3 桥头", 3457350.125, 38513050.875, 650),
                       at("ZD", 3457805.532, 38513920.468)};
    return job;
}

// The points within `tolerance` m, the radii and spirals within 0.1 mm.
void compareRecovered(const Points& read, const Points& design, double tolerance)
{
    QCOMPARE(read.size(), design.size());
    for (std::size_t k = 0; k < design.size(); ++k) {
        const double off = std::hypot(read[k].x - design[k].x, read[k].y - design[k].y);
        QVERIFY2(off < tolerance, qPrintable(QStringLiteral("point %1 off by %2 m").arg(k).arg(off)));
        QVERIFY(std::fabs(read[k].radius - design[k].radius) < 1e-4);
        QVERIFY(std::fabs(read[k].spiralIn - design[k].spiralIn) < 1e-4);
        QVERIFY(std::fabs(read[k].spiralOut - design[k].spiralOut) < 1e-4);
    }
}

QString schemaProblems(const QByteArray& bytes)
{
#if defined(TALVENOR_XMLLINT) && defined(TALVENOR_LANDXML_SCHEMA)
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write");
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral(TALVENOR_XMLLINT),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(TALVENOR_LANDXML_SCHEMA), path});
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
#else
    Q_UNUSED(bytes);
    return QStringLiteral("skip");
#endif
}

}  // namespace

class TestPlanFiles : public QObject {
    Q_OBJECT

private slots:
    void csvReads_data();
    void csvReads();
    void csvRefuses_data();
    void csvRefuses();
    void csvRoundTrip();
    void otherProgramsExport();
    void coordGeomRefused_data();
    void coordGeomRefused();
    void projectFileKeepsThePlan();
    void projectFileEditedElsewhere();
    void loadPlanFileBySuffix();
};

void TestPlanFiles::csvReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Points>("expected");
    const Points plan = {at("QD", 3000, 5000), at("JD1", 3500, 5300, 400, 70), at("JD2", 3700, 6000, 600, 100, 80),
                         at("ZD", 3500, 7200)};
    QTest::newRow("header, Ls2 left out and empty")
        << QByteArray("交点,X,Y,R,Ls1,Ls2\nQD,3000,5000,,,\nJD1,3500,5300,400,70\nJD2,3700,6000,600,100,80\n"
                      "ZD,3500,7200\n")
        << plan;
    QTest::newRow("BOM, CR LF, semicolons, trailing separators")
        << QByteArray("\xEF\xBB\xBF交点;X;Y;R;Ls1;Ls2\r\nQD;3000;5000;;;\r\nJD1;3500;5300;400;70;\r\n"
                      "JD2;3700;6000;600;100;80;;\r\n\r\nZD;3500;7200;;;\r\n")
        << plan;
    QTest::newRow("tabs from a spreadsheet, no header, grouped digits in quotes")
        << QByteArray("QD\t3000\t5000\nJD1\t3500\t\"5,300\"\t400\t70\nJD2\t3700\t6000\t600\t100\t80\nZD\t3500\t7200\n")
        << plan;
    QTest::newRow("full-width digits and commas")
        << QByteArray("交点，X，Y，R，Ls1，Ls2\nQD，３０００，５０００\nJD1，3500，5300，400，70\n"
                      "JD2，3700，6000，600，100，80\nZD，3500，7200\n")
        << plan;
    QTest::newRow("names empty or with a comma")
        << QByteArray("交点,X,Y,R,Ls1,Ls2\n,0,0\n\"JD1,桥头\",100,0,50\n,100,100\n")
        << Points{at("", 0, 0), at("JD1,桥头", 100, 0, 50), at("", 100, 100)};
}

void TestPlanFiles::csvReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Points, expected);
    const PlanCsvResult read = readPlanCsv(bytes);
    QVERIFY2(read.errors.isEmpty(), qPrintable(read.errors.join('\n')));
    QCOMPARE(read.plan.points, expected);
    QCOMPARE(read.plan.startStation, 0.0);
}

void TestPlanFiles::csvRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("every line's problem")
        << QByteArray("交点,X,Y,R,Ls1,Ls2\nQD,,5000\nJD1,3500,abc,400\nJD2,3700,6000,600,x\nJD3,1,2,3,4,5,6\n"
                      "JD4,\"1\n")
        << QStringList{"第 2 行：缺少X 坐标", "第 3 行：Y 坐标“abc”不是数字", "第 4 行：缓和曲线长度 Ls1“x”不是数字",
                       "第 5 行：第 7 列“6”是多余的，每行只应有交点、X、Y、R、Ls1、Ls2（带千分位逗号的数须加引号）",
                       "第 6 行：引号没有闭合"};
    QTest::newRow("bounds") << QByteArray("QD,2e8,0\nJD1,0,0,2e7\nJD2,0,0,100,1e8\n")
                            << QStringList{"第 1 行：X 坐标“2e8”：坐标的绝对值超过 100000 km 的上限",
                                           "第 2 行：半径 R“2e7”：圆曲线半径超过 10000 km 的上限",
                                           "第 3 行：缓和曲线长度 Ls1“1e8”：缓和曲线长度超过 10000 km 的上限"};
    QTest::newRow("a header alone") << QByteArray("交点,X,Y,R,Ls1,Ls2\n") << QStringList{"文件中没有交点数据"};
    QTest::newRow("not text") << QByteArray("QD,1,2\n\x00\x01", 9) << QStringList{};
}

void TestPlanFiles::csvRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    const PlanCsvResult read = readPlanCsv(bytes);
    QVERIFY(!read.errors.isEmpty());
    QVERIFY(read.plan.points.empty());
    if (!errors.isEmpty())
        QCOMPARE(read.errors, errors);

    // More points than the bound: refused at the first one past it.
    ReadBounds bounds;
    bounds.planPoints = 3;
    const PlanCsvResult many = readPlanCsv("QD,0,0\nJD1,1,0\nJD2,2,0\nJD3,3,0\nZD,4,0\n", bounds);
    QCOMPARE(many.errors, QStringList{"第 4 行：交点超过 100000 个的上限，未读取"});
}

void TestPlanFiles::csvRoundTrip()
{
    const PlanLayout plan = jobWithPlan().plan;
    const QByteArray bytes = writePlanCsv(plan);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF交点,X,Y,R,Ls1,Ls2\r\nQD,3456000,38512000,,,\r\n,3456300,38512400,,,\r\n"
                             "JD2,3456600,38512800,800,120,100\r\n"));
    const PlanCsvResult read = readPlanCsv(bytes);
    QVERIFY(read.errors.isEmpty());
    QCOMPARE(read.plan.points, plan.points);

    // A name of several lines in quotes, with a tab and text after its
    // closing quote, in a legacy encoding: read back whole once written.
    const PlanCsvResult odd = readPlanCsv(QByteArray::fromBase64("IiIiIiLe3d0xODAzDQ0zDQ1RMEQJIlL//0Q0LDQsMDaj"));
    QVERIFY2(odd.errors.isEmpty(), qPrintable(odd.errors.join('\n')));
    const PlanCsvResult oddAgain = readPlanCsv(writePlanCsv(odd.plan));
    QVERIFY2(oddAgain.errors.isEmpty(), qPrintable(oddAgain.errors.join('\n')));
    QCOMPARE(QString::fromStdString(oddAgain.plan.points.at(0).name), QString::fromStdString(odd.plan.points.at(0).name));
    QCOMPARE(oddAgain.plan.points, odd.plan.points);
}

void TestPlanFiles::otherProgramsExport()
{
    // Feet to four decimals, "northing easting", INF radii: the intersection
    // points recovered from the elements to within a millimetre.
    const QByteArray bytes = fixture("other_program_export.xml");
    const LandXmlPlanResult read = readLandXmlPlan(bytes);
    QVERIFY2(read.errors.isEmpty(), qPrintable(read.errors.join('\n')));
    QCOMPARE(read.alignmentName, QStringLiteral("CL-1"));
    QVERIFY(std::fabs(read.plan.startStation - 1000) < 1e-4);
    Points design = kExportDesign;
    for (IntersectionPoint& p : design)
        p.name.clear();  // the file has no names: QD, JD1, … by their place
    compareRecovered(read.plan.points, design, 0.001);
    QVERIFY(std::holds_alternative<HorizontalAlignment>(HorizontalAlignment::build(read.plan)));

    // The profile reader takes the plan of its ProfAlign's Alignment too.
    const LandXmlResult profile = readLandXml(bytes);
    QVERIFY(profile.errors.isEmpty());
    QCOMPARE(profile.points.size(), std::size_t(2));
    QVERIFY(profile.planErrors.isEmpty());
    QCOMPARE(profile.plan, read.plan);

    // Written back as a project file, valid against the schema, and read again.
    Job job;
    job.points = profile.points;
    job.plan = read.plan;
    const QByteArray project = writeProjectFile(job, QStringLiteral("CL-1"));
    const QString problems = schemaProblems(project);
    if (problems != QLatin1StringView("skip"))
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const ProjectFileResult again = readProjectFile(project);
    QVERIFY(again.errors.isEmpty() && again.planErrors.isEmpty());
    QCOMPARE(again.project.plan, read.plan);
}

void TestPlanFiles::coordGeomRefused_data()
{
    // Changes to the export, and the first problem they make.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a clothoid") << QByteArray("rot=\"cw\" spiType=\"clothoid\"")
                                    << QByteArray("rot=\"cw\" spiType=\"cubicParabola\"")
                                    << "<Spiral>：只支持回旋线（spiType=\"clothoid\"），不支持“cubicParabola”";
    QTest::newRow("rot missing") << QByteArray("radius=\"1476.3780\" rot=\"ccw\" crvType")
                                 << QByteArray("radius=\"1476.3780\" crvType")
                                 << "<Curve>：rot 属性应为 cw 或 ccw，却是“”";
    QTest::newRow("a point by reference") << QByteArray("<Start>11338582.6772 1679790.0262</Start>")
                                          << QByteArray("<Start pntRef=\"P1\"/>")
                                          << "<Line>：<Start> 以 pntRef 引用点，不受支持：点须直接写出坐标";
    QTest::newRow("not two numbers") << QByteArray("<End>11340298.0939 1680433.3075</End>")
                                     << QByteArray("<End>11340298.0939</End>")
                                     << "<Line>：<End> 的内容“11340298.0939”不是“北坐标 东坐标”";
    QTest::newRow("an irregular line") << QByteArray("<CoordGeom>")
                                       << QByteArray("<CoordGeom><IrregularLine/>")
                                       << "<IrregularLine>：不受支持，平面线形只能由 Line、Curve、Spiral 组成";
    QTest::newRow("a length missing") << QByteArray("length=\"393.7008\" radiusStart=\"INF\"")
                                      << QByteArray("radiusStart=\"INF\"") << "<Spiral>：缺少 length 属性";
    // JD3's arc (no spirals) turned about its start by its centre 10 cm
    // aside: the straights no longer touch it.
    QTest::newRow("not tangent") << QByteArray("<Center>11343275.4653 1687511.0339</Center>")
                                 << QByteArray("<Center>11343275.4653 1687511.3620</Center>")
                                 << "偏离两端交点的连线";
}

void TestPlanFiles::coordGeomRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    QByteArray bytes = fixture("other_program_export.xml");
    QVERIFY(bytes.contains(from));
    bytes.replace(bytes.indexOf(from), from.size(), to);
    const LandXmlPlanResult read = readLandXmlPlan(bytes);
    QVERIFY(!read.errors.isEmpty());
    QVERIFY(read.plan.points.empty());
    QVERIFY2(read.errors.front().contains(error), qPrintable(read.errors.front()));
    if (error.startsWith(QLatin1Char('<'))) {
        // Named by the line it is on.
        const int line = int(bytes.left(bytes.indexOf(to)).count('\n')) + 1;
        QVERIFY2(read.errors.front().startsWith(QStringLiteral("第 %1 行").arg(line)), qPrintable(read.errors.front()));
    }
    // The profile of the file loads without the plan, and says why.
    const LandXmlResult profile = readLandXml(bytes);
    QVERIFY(profile.errors.isEmpty());
    QCOMPARE(profile.points.size(), std::size_t(2));
    QVERIFY(profile.plan.empty());
    QCOMPARE(profile.planErrors, read.errors);
}

void TestPlanFiles::projectFileKeepsThePlan()
{
    const Job job = jobWithPlan();
    const QByteArray bytes = writeProjectFile(job, QStringLiteral("K3 段"));
    QVERIFY(bytes.contains("<CoordGeom>"));
    QVERIFY(bytes.contains("spiType=\"clothoid\""));
    QVERIFY(bytes.contains("code=\"talvenor.plan\""));
    // The Alignment's stations are the plan's.
    QVERIFY(bytes.contains("staStart=\"1000\""));
    const QString problems = schemaProblems(bytes);
    if (problems != QLatin1StringView("skip"))
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const ProjectFileResult read = readProjectFile(bytes);
    QVERIFY2(read.errors.isEmpty() && read.planErrors.isEmpty(), qPrintable(read.planErrors.join('\n')));
    QCOMPARE(read.project.plan, job.plan);  // as typed, names and all
    QCOMPARE(read.project.points, job.points);
    QCOMPARE(readLandXmlPlan(bytes).plan, job.plan);

    // A layout that is no route yet (its curves overlap) is kept as typed,
    // without elements.
    Job unfinished = job;
    unfinished.plan.points[2].radius = 8000;
    const QByteArray kept = writeProjectFile(unfinished, {});
    QVERIFY(!kept.contains("<CoordGeom>"));
    QVERIFY(schemaProblems(kept).isEmpty() || schemaProblems(kept) == QLatin1StringView("skip"));
    QCOMPARE(readProjectFile(kept).project.plan, unfinished.plan);
    // No plan: no trace of one.
    Job none = job;
    none.plan = {};
    QVERIFY(!writeProjectFile(none, {}).contains("talvenor.plan"));
    QVERIFY(readProjectFile(writeProjectFile(none, {})).project.plan.empty());
}

void TestPlanFiles::projectFileEditedElsewhere()
{
    // Another program moved the last straight's end: the elements are the
    // plan, the typed points no longer are.
    QByteArray bytes = writeProjectFile(jobWithPlan(), {});
    const qsizetype lastLine = bytes.lastIndexOf("<Line");
    const qsizetype end = bytes.indexOf("<End>", lastLine);
    const qsizetype close = bytes.indexOf("</End>", end);
    const auto words = bytes.mid(end + 5, close - end - 5).split(' ');
    const double x = words[0].toDouble(), y = words[1].toDouble();
    // 100 m further along the same straight.
    const double dx = x - 3457350.125, dy = y - 38513050.875;
    const double scale = 1 + 100 / std::hypot(dx, dy);
    const QByteArray moved = QByteArray::number(3457350.125 + dx * scale, 'f', 6) + ' '
                             + QByteArray::number(38513050.875 + dy * scale, 'f', 6);
    bytes.replace(end + 5, close - end - 5, moved);
    const ProjectFileResult read = readProjectFile(bytes);
    QVERIFY(read.planErrors.isEmpty());
    Points expected = jobWithPlan().plan.points;
    expected.erase(expected.begin() + 1);  // the point on the straight is no element's
    expected.back().x = 3457350.125 + dx * scale;
    expected.back().y = 38513050.875 + dy * scale;
    for (IntersectionPoint& p : expected)
        p.name.clear();
    compareRecovered(read.project.plan.points, expected, 1e-5);
}

void TestPlanFiles::loadPlanFileBySuffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const PlanLayout plan = jobWithPlan().plan;
    QString error;
    QVERIFY(savePlanCsv(dir.filePath("plan.csv"), plan, &error));
    LoadedPlan csv = loadPlanFile(dir.filePath("plan.csv"));
    QVERIFY(csv.errors.isEmpty());
    QCOMPARE(csv.plan.points, plan.points);
    writeFileBytes(dir.filePath("job.xml"), writeProjectFile(jobWithPlan(), {}));
    QCOMPARE(loadPlanFile(dir.filePath("job.xml")).plan, plan);
    writeFileBytes(dir.filePath("profile.xml"), "<LandXML><Alignments><Alignment name=\"a\" length=\"1\" staStart=\"0\"/>"
                                                "</Alignments></LandXML>");
    QCOMPARE(loadPlanFile(dir.filePath("profile.xml")).errors,
             QStringList{"文件中没有平面线形（Alignment 中的 CoordGeom）"});
    QCOMPARE(loadPlanFile(dir.filePath("plan.dxf")).errors,
             QStringList{"不认识的文件类型：平面文件应为 .csv、.txt 或 .xml"});
    QCOMPARE(loadPlanFile(dir.filePath("missing.csv")).errors.size(), 1);
}

QTEST_GUILESS_MAIN(TestPlanFiles)
#include "tst_plan_files.moc"
