#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStorageInfo>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cmath>

#include "calc/station_text.h"
#include "files/alignment_csv.h"
#include "files/pdf_check.h"
#include "files/project_file.h"
#include "support/scratch_files.h"
#include "support/zip_archive.h"

using namespace talvenor;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

}  // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void fullStandardOutputFails_data();
    void fullStandardOutputFails();
    void tablesToFiles();
    void convertRoundTrip();
    void checkReadsTheGroundLine();
    void sheetPages_data();
    void sheetPages();
    void sheetFeaturesAndProjectSettings();
    void earthworkByHand_data();
    void earthworkByHand();
    void projectFileCarriesTheJob();
    void chainBreaksThroughTheCommands();
    void settingsFromTheProjectFile();
    void notesOnStandardError_data();
    void notesOnStandardError();
    void longListsStopAtTheBound();
    void filesThatMayNotBeReplaced_data();
    void filesThatMayNotBeReplaced();
    void convertNeverDropsAPart_data();
    void convertNeverDropsAPart();
    void workbookWithAFullDisk_data();
    void workbookWithAFullDisk();
    void planCommands_data();
    void planCommands();
    void planTablesToFiles();
    void optimizedProposalPassesTheCheck();
    void sheetDxfWithAFullDisk_data();
    void sheetDxfWithAFullDisk();
    void writersIntoAFillingFolder_data();
    void writersIntoAFillingFolder();
    void groundFromATerrain();

private:
    // Runs talvenor-profile with "{dir}" and "{examples}" in the arguments
    // replaced by the scratch folder and the sample folder.
    // Standard output goes to `outputFile` when one is given.
    Run run(QStringList arguments, const QString& outputFile = {}, const QProcessEnvironment& environment = {});
    QTemporaryDir dir_;
};

void TestCli::initTestCase()
{
    QVERIFY(dir_.isValid());
    // 80 km/h: crest limit 3000 m, general 4500 m.
    writeFileBytes(dir_.filePath("sharp.csv"), "0,100,0\n600,112,2000\n1200,94,0\n");
    writeFileBytes(dir_.filePath("mild.csv"), "0,100,0\n600,112,4000\n1200,94,0\n");
    writeFileBytes(dir_.filePath("invalid.csv"), "0,100,0\n600,112,0\n500,94,0\n");
    writeFileBytes(dir_.filePath("garbage.csv"), "0,100,0\n600,abc,0\n");
    // A 0.2 % grade under ground that stands 2 to 3 m above it.
    writeFileBytes(dir_.filePath("gentle.csv"), "0,100,0\n1000,102,0\n");
    writeFileBytes(dir_.filePath("cut.csv"), "0,103\n500,103.5\n1000,104\n");
    // A level line at 100 over ground at 98, 99 and 101: fill, fill, cut.
    writeFileBytes(dir_.filePath("level.csv"), "0,100,0\n40,100,0\n");
    writeFileBytes(dir_.filePath("level_ground.csv"), "桩号,地面高程\n0,98\n20,99\n40,101\n");
    writeFileBytes(dir_.filePath("part_ground.csv"), "桩号,地面高程\n0,98\n20,99\n");
    // For the 5.15 km example: a bridge whose deck the line passes below,
    // and a power line it stays under.
    writeFileBytes(dir_.filePath("controls.csv"),
                   "桩号,最低高程,最高高程,名称,类型,终点桩号,说明\n"
                   "K3+900,165,,跨河大桥,桥梁,K4+020,3-40 m T 梁\nK5+000,,180,高压线,控制点,,\n");
    // A crossing at K20+000 of a profile that ends at K8+350.
    writeFileBytes(dir_.filePath("far_control.csv"), "桩号,最低高程,最高高程,名称\nK20+000,100,,远处路口\n");
    writeFileBytes(dir_.filePath("bad_controls.csv"), "桩号,最低高程,最高高程,名称\nK3+900,abc,,桥\n");
    // Hostile and broken files, small: the shapes of what reaches the bounds.
    QVERIFY(QFile::link(dir_.filePath("loop2.csv"), dir_.filePath("loop1.csv")));
    QVERIFY(QFile::link(dir_.filePath("loop1.csv"), dir_.filePath("loop2.csv")));
    QVERIFY(QFile::link(dir_.filePath("gone.csv"), dir_.filePath("dangling.csv")));
    writeFileBytes(dir_.filePath("doctype.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n<!ENTITY a \"b\">\n]>\n<LandXML/>\n");
    writeFileBytes(dir_.filePath("entity.xml"), "<?xml version=\"1.0\"?>\n<LandXML>&x;</LandXML>\n");
    writeFileBytes(dir_.filePath("deep.xml"), "<LandXML>\n" + QByteArray("<a>").repeated(1000) + "\n");
    writeFileBytes(dir_.filePath("far.csv"), "0,100,0\n1e300,110,0\n");
    writeFileBytes(dir_.filePath("high.csv"), "0,100,0\n600,1e308,0\n");
    QByteArray many = "桩号,高程,半径\n";
    for (int k = 0; k <= 100000; ++k)
        many += QByteArray::number(k) + ",100,0\n";
    writeFileBytes(dir_.filePath("many.csv"), many);
    // A LandXML profile whose ground line holds a word, and ground far away.
    writeFileBytes(dir_.filePath("bad_ground.xml"),
                   "<?xml version=\"1.0\"?>\n<LandXML><Alignments><Alignment name=\"a\"><Profile>"
                   "<ProfSurf><PntList2D>0 98 x 99</PntList2D></ProfSurf>"
                   "<ProfAlign name=\"p\"><PVI>0 100</PVI><PVI>600 112</PVI></ProfAlign>"
                   "</Profile></Alignment></Alignments></LandXML>\n");
    writeFileBytes(dir_.filePath("far_ground.csv"), "桩号,地面高程\n9000,100\n9500,101\n");
    // Unit prices for optimize, and controls 100 m apart 25 m apart in level.
    writeFileBytes(dir_.filePath("costs.csv"), "项目,单价\n挖方,20\n借方=30\n");
    writeFileBytes(dir_.filePath("bad_costs.csv"), "挖方,abc\n");
    writeFileBytes(dir_.filePath("out_of_reach.csv"),
                   "桩号,最低高程,最高高程,名称\nK4+000,185,,上跨桥\nK4+100,,160,高压线\n");
    // A ground line of 2,000 points along the 5.15 km example.
    QByteArray longGround = "桩号,地面高程\n";
    for (int k = 0; k < 2000; ++k)
        longGround += QByteArray::number(3200 + k * 2.5) + "," + QByteArray::number(150 + (k % 40) * 0.25) + "\n";
    writeFileBytes(dir_.filePath("long_ground.csv"), longGround);
    // Project files with a setting outside what the options allow.
    Job job;
    job.points = {{0, 100, 0}, {600, 112, 0}};
    const QByteArray project = writeProjectFile(job, QStringLiteral("p"));
    auto withSetting = [&](const QByteArray& label, const QByteArray& from, const QByteArray& to) {
        QByteArray bytes = project;
        const QByteArray was = "label=\"" + label + "\" value=\"" + from + "\"";
        if (!bytes.contains(was))
            qFatal("the project file lacks %s", was.constData());
        return bytes.replace(was, "label=\"" + label + "\" value=\"" + to + "\"");
    };
    writeFileBytes(dir_.filePath("bad_scale.xml"), withSetting("sheet.horizontalScale", "2000", "0.001"));
    // A project whose ground line has one chainage out of order.
    job.ground = GroundLine({{0, 99}, {300, 101}, {600, 111}});
    QByteArray reversed = writeProjectFile(job, QStringLiteral("p"));
    if (!reversed.contains("0 99 300 101 600 111"))
        qFatal("the project file's ground line is not written as expected");
    writeFileBytes(dir_.filePath("reversed_ground.xml"), reversed.replace("0 99 300 101", "0 99 900 101"));
    writeFileBytes(dir_.filePath("bad_interval.xml"), withSetting("stationInterval", "20", "0.123456789012345"));
}

Run TestCli::run(QStringList arguments, const QString& outputFile, const QProcessEnvironment& environment)
{
    for (QString& a : arguments) {
        a.replace(QStringLiteral("{dir}"), dir_.path());
        a.replace(QStringLiteral("{examples}"), QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples"));
    }
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TALVENOR_PROFILE_EXE), arguments);
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // what stdout starts with
    QTest::addColumn<QString>("err");  // what stderr contains

    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    const QString ground = QStringLiteral("{examples}/ground_80kmh.csv");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("用法：talvenor-profile") << QString();
    QTest::newRow("table to standard output, no BOM")
        << QStringList{"table", example} << 0
        << QStringLiteral("桩号,里程(m),纵坡(%),切线高程,竖距,设计高程,备注\r\nK3+200.000,3200.000,2.100,152.400,0.000,152.400,起点\r\n")
        << QString();
    QTest::newRow("table with ground, range and step in K notation")
        << QStringList{"table", example, "--ground", ground, "--from", "K3+700", "--to", "3720", "--step", "10"} << 0
        // 120 m into the curve from K3+580 at R 8000: slope 2.1 % - 120 / 8000.
        << QStringLiteral("桩号,里程(m),纵坡(%),切线高程,竖距,设计高程,地面高程,填高,挖深,备注\r\n"
                          "K3+700.000,3700.000,0.600,162.900,-0.900,162.000,")
        << QString();
    QTest::newRow("curves") << QStringList{"curves", example} << 0 << QStringLiteral("序号,桩号,高程,类型,") << QString();
    QTest::newRow("check passes") << QStringList{"check", example, "--speed", "80"} << 0
                                  << QStringLiteral("设计速度 80 km/h") << QString();
    QTest::newRow("check below the general value only")
        << QStringList{"check", "{dir}/mild.csv", "--speed", "80"} << 0 << QStringLiteral("设计速度 80 km/h") << QString();
    QTest::newRow("check breaks a limit") << QStringList{"check", "{dir}/sharp.csv", "--speed", "80"} << 3
                                          << QStringLiteral("设计速度 80 km/h") << QString();

    QTest::newRow("file missing") << QStringList{"table", "{dir}/none.csv"} << 1 << QString() << QStringLiteral("none.csv");
    QTest::newRow("bad line") << QStringList{"curves", "{dir}/garbage.csv"} << 1 << QString() << QStringLiteral("第 2 行");
    QTest::newRow("invalid alignment") << QStringList{"check", "{dir}/invalid.csv", "--speed", "80"} << 1 << QString()
                                       << QStringLiteral("纵断面有错误");
    QTest::newRow("ground file missing") << QStringList{"table", example, "--ground", "{dir}/none.csv"} << 1 << QString()
                                         << QStringLiteral("地面线");
    QTest::newRow("check: ground file missing")
        << QStringList{"check", example, "--speed", "80", "--ground", "{dir}/none.csv"} << 1 << QString()
        << QStringLiteral("地面线");
    QTest::newRow("output folder missing") << QStringList{"curves", example, "-o", "{dir}/no/t.csv"} << 1 << QString()
                                           << QStringLiteral("无法写入");

    QTest::newRow("no arguments") << QStringList{} << 2 << QString() << QStringLiteral("缺少命令");
    QTest::newRow("unknown command") << QStringList{"plot", example} << 2 << QString() << QStringLiteral("plot");
    QTest::newRow("option of another command") << QStringList{"curves", example, "--step", "5"} << 2 << QString()
                                               << QStringLiteral("step");
    QTest::newRow("second file") << QStringList{"table", example, example} << 2 << QString() << QStringLiteral("1 个文件参数");
    QTest::newRow("bad station") << QStringList{"table", example, "--from", "K3-200"} << 2 << QString()
                                 << QStringLiteral("K3-200");
    QTest::newRow("step zero") << QStringList{"table", example, "--step", "0"} << 2 << QString() << QStringLiteral("--step");
    QTest::newRow("from after to") << QStringList{"table", example, "--from", "K5+000", "--to", "K4+000"} << 2 << QString()
                                   << QStringLiteral("--from");
    QTest::newRow("table as LandXML") << QStringList{"table", example, "-o", "{dir}/t.xml"} << 2 << QString()
                                      << QStringLiteral(".csv 或 .xlsx");
    QTest::newRow("convert to XLSX") << QStringList{"convert", example, "{dir}/t.xlsx"} << 2 << QString()
                                     << QStringLiteral("convert");
    QTest::newRow("speed not in the standard") << QStringList{"check", example, "--speed", "90"} << 2 << QString()
                                               << QStringLiteral("90");
    QTest::newRow("speed missing") << QStringList{"check", example} << 2 << QString() << QStringLiteral("--speed");
    const QString level = QStringLiteral("{dir}/level.csv");
    const QString levelGround = QStringLiteral("{dir}/level_ground.csv");
    QTest::newRow("earthwork") << QStringList{"earthwork", example, "--ground", ground} << 0
                               << QStringLiteral("桩号,填高,挖深,填方面积,挖方面积,填方数量,挖方数量\r\nK3+200.000,")
                               << QString();
    QTest::newRow("check with controls") << QStringList{"check", example, "--speed", "80", "--controls", "{dir}/controls.csv"}
                                         << 3 << QStringLiteral("设计速度 80 km/h，按 JTG D20-2017 检查，并检查 2 处控制点与构造物的高程：\n"
                                                                "桥梁“跨河大桥”（K3+900.000 至 K4+020.000）：K4+020.000 处设计高程 159.120 m "
                                                                "低于最低高程 165.000 m，差 5.880 m。\n共 1 项")
                                         << QString();
    QTest::newRow("check with a control past the end")
        << QStringList{"check", example, "--speed", "80", "--controls", "{dir}/far_control.csv"} << 3
        << QStringLiteral("设计速度 80 km/h，按 JTG D20-2017 检查，并检查 1 处控制点与构造物的高程：\n"
                          "控制点“远处路口”（K20+000.000）在纵断面（K3+200.000 至 K8+350.000）之外，未检查其高程。\n"
                          "共 1 项：突破极限值 0 项，低于一般值 0 项；1 处控制点与构造物在纵断面之外，未检查。\n")
        << QString();
    QTest::newRow("controls file missing") << QStringList{"check", example, "--speed", "80", "--controls", "{dir}/none.csv"}
                                           << 1 << QString() << QStringLiteral("无法读取控制点与构造物");
    QTest::newRow("bad controls line") << QStringList{"check", example, "--speed", "80", "--controls", "{dir}/bad_controls.csv"}
                                       << 1 << QString() << QStringLiteral("第 2 行：最低高程“abc”不是数字");
    QTest::newRow("controls of an unknown kind") << QStringList{"check", example, "--speed", "80", "--controls", "{dir}/c.xlsx"}
                                                 << 2 << QString() << QStringLiteral("不是控制点与构造物文件");
    QTest::newRow("earthwork without a ground line") << QStringList{"earthwork", level} << 2 << QString()
                                                     << QStringLiteral("earthwork 需要地面线");
    QTest::newRow("earthwork with a zero width") << QStringList{"earthwork", level, "--ground", levelGround, "--width", "0"}
                                                 << 2 << QString() << QStringLiteral("--width 的值“0”应为大于 0、不大于 100 的米数");
    QTest::newRow("earthwork with a negative slope")
        << QStringList{"earthwork", level, "--ground", levelGround, "--cut-slope", "-1"} << 2 << QString()
        << QStringLiteral("--cut-slope 的值“-1”应为 0 至 20 之间的数");
    QTest::newRow("earthwork with a slope flatter than any")
        << QStringList{"earthwork", level, "--ground", levelGround, "--fill-slope", "1e300"} << 2 << QString()
        << QStringLiteral("--fill-slope 的值“1e300”应为 0 至 20 之间的数");
    // Steps and ranges that would give no rows, or rows that print alike.
    const QString intervalRule = QStringLiteral("应为 0.001 至 10000000 之间的米数，小数不超过 6 位");
    QTest::newRow("step below a millimetre") << QStringList{"table", example, "--step", "0.0004"} << 2 << QString()
                                             << QStringLiteral("--step 的值“0.0004”") + intervalRule;
    QTest::newRow("step of more decimals than a station holds")
        << QStringList{"table", example, "--step", "0.123456789012345"} << 2 << QString()
        << QStringLiteral("--step 的值“0.123456789012345”") + intervalRule;
    QTest::newRow("earthwork step of more decimals than a station holds")
        << QStringList{"earthwork", example, "--ground", ground, "--step", "0.123456789012345"} << 2 << QString()
        << QStringLiteral("--step 的值“0.123456789012345”") + intervalRule;
    QTest::newRow("sheet step below a millimetre")
        << QStringList{"sheet", example, "--step", "0.0009", "-o", "{dir}/s.pdf"} << 2 << QString() << intervalRule;
    QTest::newRow("a range with no station in it") << QStringList{"table", example, "--from", "3201", "--to", "3202"} << 1
                                                   << QString()
                                                   << QStringLiteral("桩号范围 K3+201.000 至 K3+202.000 内没有桩");
    QTest::newRow("a range outside the profile")
        << QStringList{"table", example, "--from", "K20+000", "--to", "K20+040"} << 1 << QString()
        << QStringLiteral("桩号范围 K20+000.000 至 K20+040.000 在纵断面（K3+200.000 至 K8+350.000）之外");
    QTest::newRow("a project's interval of more decimals than a station holds")
        << QStringList{"table", "{dir}/bad_interval.xml"} << 1 << QString()
        << QStringLiteral("设置 stationInterval 的值“0.123456789012345”") + intervalRule;
    QTest::newRow("a project's scale off the list")
        << QStringList{"sheet", "{dir}/bad_scale.xml", "-o", "{dir}/s.pdf"} << 1 << QString()
        << QStringLiteral("设置 sheet.horizontalScale 的值“0.001”应为 500、1000、2000 或 5000");
    QTest::newRow("earthwork of a file whose ground line cannot be read")
        << QStringList{"earthwork", "{dir}/bad_ground.xml"} << 1 << QString()
        << QStringLiteral("earthwork 需要地面线：“") + dir_.path() + QStringLiteral("/bad_ground.xml”中的地面线无法读取");
    QTest::newRow("earthwork with a ground line wholly outside the profile")
        << QStringList{"earthwork", example, "--ground", "{dir}/far_ground.csv"} << 1 << QString()
        << QStringLiteral("地面线（K9+000.000 至 K9+500.000）与纵断面（K3+200.000 至 K8+350.000）没有共同的区段，无法估算土方");
    QTest::newRow("earthwork with an option of table") << QStringList{"earthwork", level, "--from", "0"} << 2 << QString()
                                                       << QStringLiteral("from");
    QTest::newRow("ground for a CSV conversion")
        << QStringList{"convert", example, "{dir}/t.csv", "--ground", ground} << 2 << QString()
        << QStringLiteral("--ground、--controls 和 --equations 只能用于写成 .xml 项目文件");
    // What the data cannot give is no wrong usage.
    QTest::newRow("step so small the table would not fit")
        << QStringList{"table", example, "--step", "0.001"} << 1 << QString()
        << QStringLiteral("桩距过小：表格将超过 1000000 行的上限\n请加大 --step");
    QTest::newRow("a link loop named as one") << QStringList{"curves", "{dir}/loop1.csv"} << 1 << QString()
                                              << QStringLiteral("符号链接形成了循环");
    QTest::newRow("a dangling link") << QStringList{"curves", "{dir}/dangling.csv"} << 1 << QString()
                                     << QStringLiteral("符号链接指向的文件不存在");
    QTest::newRow("DOCTYPE at the line where it begins") << QStringList{"curves", "{dir}/doctype.xml"} << 1 << QString()
                                                         << QStringLiteral("第 2 行：文件含有文档类型定义（DOCTYPE）");
    QTest::newRow("an XML error in Chinese") << QStringList{"curves", "{dir}/entity.xml"} << 1 << QString()
                                             << QStringLiteral("第 2 行：引用了未声明的实体“&x;”");
    QTest::newRow("nesting beyond the bound") << QStringList{"curves", "{dir}/deep.xml"} << 1 << QString()
                                              << QStringLiteral("第 2 行：XML 元素嵌套超过 64 层的上限");
    QTest::newRow("a chainage beyond the bound") << QStringList{"table", "{dir}/far.csv"} << 1 << QString()
                                                 << QStringLiteral("第2点：里程的绝对值超过 10000 km 的上限。");
    QTest::newRow("an elevation beyond the bound") << QStringList{"check", "{dir}/high.csv", "--speed", "80"} << 1
                                                   << QString()
                                                   << QStringLiteral("第2点（K0+600.000）：高程的绝对值超过 100 km 的上限。");
    QTest::newRow("more points than the bound") << QStringList{"curves", "{dir}/many.csv"} << 1 << QString()
                                                << QStringLiteral("第 100002 行：变坡点超过 100000 个的上限，未读取");
    QTest::newRow("a ground file named that cannot be read")
        << QStringList{"table", example, "--ground", "{dir}/bad_ground.xml"} << 1 << QString()
        << QStringLiteral("“x”不是数字");

    // The profile sheets.
    QTest::newRow("sheet as PDF") << QStringList{"sheet", example, "--ground", ground, "-o", "{dir}/s.pdf"} << 0
                                  << QString() << QString();
    QTest::newRow("sheet as DXF, every option")
        << QStringList{"sheet",   example, "--ground", ground,   "--scale", "1:1000", "--exaggeration",
                       "20",      "--paper", "a1",     "--title", "某某公路", "--number", "S3-1",
                       "--step",  "50",     "-o",      "{dir}/s.DXF"}
        << 0 << QString() << QString();
    QTest::newRow("sheet without output") << QStringList{"sheet", example} << 2 << QString() << QStringLiteral("-o");
    QTest::newRow("sheet with a plan")
        << QStringList{"sheet", example, "--plan", "{examples}/plan_80kmh.csv", "--start", "K3+200", "-o", "{dir}/p.pdf"}
        << 0 << QString() << QString();
    QTest::newRow("sheet with --start alone") << QStringList{"sheet", example, "--start", "K3+200", "-o", "{dir}/p.pdf"}
                                              << 2 << QString() << QStringLiteral("须与 --plan 一起给出");
    QTest::newRow("sheet with a plan that is no route")
        << QStringList{"sheet", example, "--plan", "{dir}/bad_controls.csv", "-o", "{dir}/p.pdf"} << 1 << QString()
        << QString();
    QTest::newRow("convert with a plan to CSV")
        << QStringList{"convert", example, "{dir}/x.csv", "--plan", "{examples}/plan_80kmh.csv"} << 2 << QString()
        << QStringLiteral("只能用于写成 .xml 项目文件");
    QTest::newRow("sheet as picture") << QStringList{"sheet", example, "-o", "{dir}/s.png"} << 2 << QString()
                                      << QStringLiteral(".pdf 或 .dxf");
    QTest::newRow("scale not offered") << QStringList{"sheet", example, "--scale", "3000", "-o", "{dir}/s.pdf"} << 2
                                       << QString() << QStringLiteral("3000");
    QTest::newRow("exaggeration not offered")
        << QStringList{"sheet", example, "--exaggeration", "7", "-o", "{dir}/s.pdf"} << 2 << QString()
        << QStringLiteral("竖向放大倍数“7”");
    QTest::newRow("paper not offered") << QStringList{"sheet", example, "--paper", "B4", "-o", "{dir}/s.pdf"} << 2
                                       << QString() << QStringLiteral("B4");
    QTest::newRow("sheet step zero") << QStringList{"sheet", example, "--step", "0", "-o", "{dir}/s.pdf"} << 2
                                     << QString() << QStringLiteral("--step");
    QTest::newRow("sheet option of another command")
        << QStringList{"sheet", example, "--speed", "80", "-o", "{dir}/s.pdf"} << 2 << QString()
        << QStringLiteral("speed");
    QTest::newRow("sheet with controls")
        << QStringList{"sheet", example, "--controls", "{dir}/controls.csv", "-o", "{dir}/c.pdf"} << 0 << QString()
        << QString();
    QTest::newRow("sheet with controls missing")
        << QStringList{"sheet", example, "--controls", "{dir}/none.csv", "-o", "{dir}/c.pdf"} << 1 << QString()
        << QStringLiteral("无法读取控制点与构造物");
    QTest::newRow("sheet of a missing file") << QStringList{"sheet", "{dir}/none.csv", "-o", "{dir}/s.pdf"} << 1
                                             << QString() << QStringLiteral("none.csv");
    QTest::newRow("sheet ground missing")
        << QStringList{"sheet", example, "--ground", "{dir}/none.csv", "-o", "{dir}/s.pdf"} << 1 << QString()
        << QStringLiteral("地面线");
    const QStringList optimize{"optimize", "--ground", ground, "--controls", "{examples}/controls_80kmh.csv"};
    QTest::newRow("optimize the sample") << optimize + QStringList{"--speed", "80", "-o", "{dir}/p.csv"} << 0
                                         << QStringLiteral("自动拉坡：K3+200.000 至 K8+350.000") << QString();
    QTest::newRow("optimize controls out of reach")
        << QStringList{"optimize", "--ground", ground, "--controls", "{dir}/out_of_reach.csv", "--speed", "80", "-o",
                       "{dir}/p.csv"}
        << 3 << QString() << QStringLiteral("「上跨桥」");
    QTest::newRow("optimize without speed") << optimize + QStringList{"-o", "{dir}/p.csv"} << 2 << QString()
                                            << QStringLiteral("--speed");
    QTest::newRow("optimize bad costs")
        << optimize + QStringList{"--speed", "80", "--costs", "{dir}/bad_costs.csv", "-o", "{dir}/p.csv"} << 1
        << QString() << QStringLiteral("不是数");
    QTest::newRow("optimize to a sheet") << optimize + QStringList{"--speed", "80", "-o", "{dir}/p.pdf"} << 2
                                         << QString() << QStringLiteral("方案只能写成");
    QTest::newRow("sheet folder missing") << QStringList{"sheet", example, "-o", "{dir}/no/s.dxf"} << 1 << QString()
                                          << QStringLiteral("无法写入");
}

void TestCli::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(arguments);
    QVERIFY2(result.status == status, result.err.constData());
    QVERIFY2(result.out.startsWith(out.toUtf8()), result.out.left(400).constData());
    QVERIFY2(result.err.contains(err.toUtf8()), result.err.constData());
    if (status == 0)
        QCOMPARE(result.err, QByteArray());
    else if (status != 3)
        QCOMPARE(result.out, QByteArray());
}

// Output that cannot be written is a failure, never a success.
void TestCli::fullStandardOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    QTest::newRow("table") << QStringList{"table", example};
    QTest::newRow("curves") << QStringList{"curves", example};
    QTest::newRow("check") << QStringList{"check", example, "--speed", "80"};
    QTest::newRow("earthwork") << QStringList{"earthwork", example, "--ground", QStringLiteral("{examples}/ground_80kmh.csv")};
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
}

void TestCli::fullStandardOutputFails()
{
    QFETCH(QStringList, arguments);
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo(full).exists())
        QSKIP("no /dev/full here");
    const Run result = run(arguments, full);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains("无法写入标准输出"), result.err.constData());
}

void TestCli::tablesToFiles()
{
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    QCOMPARE(run({"table", example, "-o", "{dir}/table.csv"}).status, 0);
    const Run stdoutRun = run({"table", example});
    QCOMPARE(fileBytes(dir_.filePath("table.csv")), "\xEF\xBB\xBF" + stdoutRun.out);

    QCOMPARE(run({"curves", example, "--output", "{dir}/curves.XLSX"}).status, 0);
    QVERIFY(fileBytes(dir_.filePath("curves.XLSX")).startsWith("PK\x03\x04"));
}

void TestCli::convertRoundTrip()
{
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    QCOMPARE(run({"convert", example, "{dir}/a.xml"}).status, 0);
    // Lengths are the exact decimals (R 8000 over a 3.5 % change is 280), and
    // the radii read back as typed.
    QVERIFY(fileBytes(dir_.filePath("a.xml")).contains("<ParaCurve length=\"280\">3720 163.32</ParaCurve>"));
    QCOMPARE(run({"convert", "{dir}/a.xml", "{dir}/a.txt"}).status, 0);
    const AlignmentCsvResult original =
        readAlignmentCsv(fileBytes(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples/alignment_80kmh.csv")));
    const AlignmentCsvResult back = readAlignmentCsv(fileBytes(dir_.filePath("a.txt")));
    QCOMPARE(back.errors, QStringList());
    QCOMPARE(back.points.size(), original.points.size());
    for (size_t k = 0; k < back.points.size(); ++k) {
        QCOMPARE(back.points[k].chainage, original.points[k].chainage);
        QCOMPARE(back.points[k].elevation, original.points[k].elevation);
        QVERIFY2(back.points[k].radius == original.points[k].radius, qPrintable(QString::number(k)));
    }
    // The tables of the converted file are those of the original.
    QCOMPARE(run({"table", "{dir}/a.xml"}).out, run({"table", example}).out);
}

// What the job goes on without is told on standard error; the status stays 0.
void TestCli::notesOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");  // what stdout starts with
    QTest::addColumn<QString>("err");  // standard error, whole
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    QTest::newRow("the file's own ground line cannot be read")
        << QStringList{"table", "{dir}/bad_ground.xml", "--step", "300"}
        << QStringLiteral("桩号,里程(m),纵坡(%),切线高程,竖距,设计高程,备注\r\nK0+000.000,")
        << QStringLiteral("“{dir}/bad_ground.xml”中的地面线无法读取，未用地面线：\n  第 2 行 <PntList2D>：“x”不是数字\n");
    QTest::newRow("a ground line wholly outside the profile")
        << QStringList{"table", example, "--ground", "{dir}/far_ground.csv", "--step", "1000"}
        << QStringLiteral("桩号,里程(m),纵坡(%),切线高程,竖距,设计高程,地面高程,填高,挖深,")
        << QStringLiteral("地面线（K9+000.000 至 K9+500.000）全在纵断面（K3+200.000 至 K8+350.000）之外，地面高程一栏为空。\n");
    // The stretch without ground is named, and left out of the totals.
    QTest::newRow("earthwork where the ground line covers part of the profile")
        << QStringList{"earthwork", "{dir}/level.csv", "--ground", "{dir}/part_ground.csv"}
        << QStringLiteral("桩号,填高,挖深,填方面积,挖方面积,填方数量,挖方数量\r\nK0+000.000,2.000,,30.000,,,\r\n"
                          "K0+020.000,1.000,,13.500,,435.000,0.000\r\nK0+040.000,,,,,,\r\n"
                          "合计（不含无地面线区段）,,,,,435.000,0.000\r\n")
        << QStringLiteral("无地面线、未计入土方数量的区段：K0+020.000 至 K0+040.000，共 20.000 m\n");
}

void TestCli::notesOnStandardError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(arguments);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.startsWith(out.toUtf8()), result.out.left(300).constData());
    QCOMPARE(QString::fromUtf8(result.err), QString(err).replace("{dir}", dir_.path()));
}

// The problems of a file and the findings of a check stop at a hundred,
// the rest counted; the summary counts them all.
void TestCli::longListsStopAtTheBound()
{
    // 150 interior points with 100 m crests and sags: far below any
    // limit at 80 km/h; every one of them a finding.
    QByteArray zigzag;
    for (int k = 0; k <= 151; ++k)
        zigzag += QByteArray::number(k * 200) + "," + (k % 2 ? "104" : "100") + "," + (k > 0 && k < 151 ? "100" : "0")
                  + "\n";
    writeFileBytes(dir_.filePath("zigzag.csv"), zigzag);
    const Run check = run({"check", "{dir}/zigzag.csv", "--speed", "80"});
    QCOMPARE(check.status, 3);
    const QList<QByteArray> lines = check.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 1 + 100 + 2);  // the heading, a hundred findings, the rest counted, the summary
    const QByteArray rest = lines[101];
    QVERIFY2(rest.startsWith("还有 ") && rest.endsWith(" 项问题未列出"), rest.constData());
    const int more = rest.mid(QByteArray("还有 ").size()).split(' ').first().toInt();
    QVERIFY2(lines[102].startsWith("共 " + QByteArray::number(100 + more) + " 项"), lines[102].constData());

    // 150 points out of order: a hundred listed, fifty counted.
    QByteArray backwards = "0,100,0\n";
    for (int k = 150; k > 0; --k)
        backwards += QByteArray::number(k) + ",100,0\n";
    writeFileBytes(dir_.filePath("backwards.csv"), backwards);
    const Run invalid = run({"curves", "{dir}/backwards.csv"});
    QCOMPARE(invalid.status, 1);
    const QList<QByteArray> problems = invalid.err.trimmed().split('\n');
    QCOMPARE(problems.size(), 1 + 100 + 1);
    QCOMPARE(problems.last().trimmed(), QByteArray("还有 49 项问题未列出"));
}

// Every writer refuses what the CSV writer refuses: a file this user may
// not write (read-only, or someone else's); a dangling link gets the file
// it names. What is refused stays byte for byte; nothing is left beside it.
void TestCli::filesThatMayNotBeReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    for (const char* file : {"t.csv", "t.xlsx", "t.xml"}) {
        QTest::addRow("someone else's read-only %s", file) << "foreign" << file;
        QTest::addRow("a dangling link to %s", file) << "dangling" << file;
    }
}

void TestCli::filesThatMayNotBeReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    const bool root = ::geteuid() == 0;
    if (kind == "foreign" && !root)
        QSKIP("a file of another user is made as root, and the tool then runs as an ordinary user");
    // A folder everybody may write in, with the alignment to read.
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
    const QString input = folder.filePath("in.csv");
    QVERIFY(QFile::copy(QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples/alignment_80kmh.csv"), input));
    QVERIFY(QFile::setPermissions(input, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString target = folder.filePath(file);
    const QByteArray old("kept as it was");
    QStringList arguments = file.endsWith(".xml") ? QStringList{"convert", input, target} : QStringList{"curves", input, "-o", target};
    QString program = QStringLiteral(TALVENOR_PROFILE_EXE);
    if (kind == "foreign") {
        writeFileBytes(target, old);
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        arguments.prepend(program);
        arguments = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + arguments;
        program = QStringLiteral("setpriv");
    } else {
        QVERIFY(QFile::link(folder.filePath("made/../named." + QFileInfo(file).suffix()), target));
        QVERIFY(QDir(folder.path()).mkdir("made"));
    }
    QProcess process;
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    QStringList expected{"in.csv", file};
    if (kind == "foreign") {
        QVERIFY2(process.exitCode() == 1, err.constData());
        QVERIFY2(err.contains("文件是只读的，或不是您可以改写的文件。"), err.constData());
        QCOMPARE(fileBytes(target), old);
    } else {
        QVERIFY2(process.exitCode() == 0, err.constData());
        QVERIFY(QFileInfo(target).isSymLink());
        QVERIFY(fileBytes(folder.filePath("named." + QFileInfo(file).suffix())).size() > 100);
        expected << "made" << "named." + QFileInfo(file).suffix();
    }
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             expected);
}

namespace {

// A small file system of its own (tmpfs), so that it can be filled; needs
// root. Unmounted when it goes.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes)
    {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a small file system needs root");
            return;
        }
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kilobytes), "tmpfs", folder_.path()});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            why_ = QStringLiteral("this system does not let tmpfs be mounted: ") + mount.readAllStandardError();
        else
            mounted_ = true;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            QProcess::execute("umount", {folder_.path()});
    }
    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return folder_.path(); }
    // Fills it to `leftKilobytes` of free space.
    bool fill(int leftKilobytes)
    {
        QFile filler(folder_.filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (QStorageInfo(folder_.path()).bytesAvailable() > qint64(leftKilobytes) * 1024 + 4096)
            if (filler.write(block) != block.size() || !filler.flush())
                break;
        return true;
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace

// A full or nearly full disk never passes for a success: the library's
// temporary files go where there is room, and a workbook that cannot be
// written whole replaces nothing.
void TestCli::workbookWithAFullDisk_data()
{
    QTest::addColumn<bool>("temporaryFolder");  // which is short of room: TMPDIR, else the destination's
    QTest::addColumn<int>("leftKilobytes");
    QTest::addColumn<int>("status");
    QTest::newRow("temporary folder full") << true << 0 << 0;
    QTest::newRow("temporary folder nearly full") << true << 60 << 0;
    QTest::newRow("destination full") << false << 0 << 1;
    QTest::newRow("destination nearly full") << false << 60 << 1;
}

void TestCli::workbookWithAFullDisk()
{
    QFETCH(bool, temporaryFolder);
    QFETCH(int, leftKilobytes);
    QFETCH(int, status);
    SmallFileSystem small(256);
    if (!small.mounted())
        QSKIP(qPrintable(small.why()));
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    // A good workbook already there, then a larger table in its place.
    QTemporaryDir roomy;
    const QString target = (temporaryFolder ? roomy.path() : small.path()) + "/table.xlsx";
    QCOMPARE(run({"table", example, "-o", target}).status, 0);
    const QByteArray old = fileBytes(target);
    QVERIFY(small.fill(leftKilobytes));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (temporaryFolder)
        environment.insert("TMPDIR", small.path());
    const Run result = run({"table", example, "--step", "1", "-o", target}, {}, environment);
    QVERIFY2(result.status == status, result.err.constData());
    QVERIFY2(!result.err.contains("[ERROR]"), result.err.constData());
    const QStringList left = QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(left, temporaryFolder ? QStringList({"filler"}) : QStringList({"filler", "table.xlsx"}));
    QCOMPARE(QDir(roomy.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             temporaryFolder ? QStringList({"table.xlsx"}) : QStringList());
    if (status != 0) {
        QVERIFY2(result.err.startsWith(("无法写入“" + target + "”：").toUtf8()), result.err.constData());
        QCOMPARE(fileBytes(target), old);
        return;
    }
    // Whole: every row of the table, by the test's own reading.
    const int rows = int(run({"table", example, "--step", "1"}).out.count("\r\n"));
    const SheetRows sheet = sheetRows(fileBytes(target));
    QVERIFY(rows > 2000);
    QCOMPARE(sheet.rows, rows);
    QVERIFY(sheet.ended);
}

// The sheets' DXF is written straight into its destination's folder: a full
// temporary folder costs nothing, a destination that fills up while it is
// written is exit 1 with the old file as it was and nothing left behind.
void TestCli::sheetDxfWithAFullDisk_data()
{
    QTest::addColumn<bool>("temporaryFolder");  // which is short of room: TMPDIR, else the destination's
    QTest::addColumn<int>("leftKilobytes");
    QTest::addColumn<int>("status");
    QTest::newRow("temporary folder full") << true << 0 << 0;
    QTest::newRow("destination full") << false << 0 << 1;
    QTest::newRow("destination nearly full") << false << 120 << 1;
}

void TestCli::sheetDxfWithAFullDisk()
{
    QFETCH(bool, temporaryFolder);
    QFETCH(int, leftKilobytes);
    QFETCH(int, status);
    SmallFileSystem small(512);
    if (!small.mounted())
        QSKIP(qPrintable(small.why()));
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    // A short sheet set already there (1:5000 on A1, one sheet), then the
    // sample's eight sheets at 1:2000 (some 600 kB) in its place.
    QTemporaryDir roomy;
    const QString target = (temporaryFolder ? roomy.path() : small.path()) + "/sheets.dxf";
    QCOMPARE(run({"sheet", example, "--scale", "5000", "--paper", "A1", "-o", target}).status, 0);
    const QByteArray old = fileBytes(target);
    QVERIFY(old.endsWith("EOF\n"));
    QVERIFY(small.fill(leftKilobytes));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The toolkit's own runtime folder elsewhere, as a desktop session has it.
    QTemporaryDir runtime;
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    if (temporaryFolder)
        environment.insert("TMPDIR", small.path());
    const Run result = run({"sheet", example, "-o", target}, {}, environment);
    QVERIFY2(result.status == status, result.err.constData());
    const QStringList left = QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(left, temporaryFolder ? QStringList({"filler"}) : QStringList({"filler", "sheets.dxf"}));
    if (status != 0) {
        QVERIFY2(result.err.startsWith(("无法写入“" + target + "”：").toUtf8()), result.err.constData());
        QCOMPARE(fileBytes(target), old);
        return;
    }
    const QByteArray written = fileBytes(target);
    QVERIFY(written.size() > old.size());
    QVERIFY(written.endsWith("  0\nEOF\n"));
}

// A project file written by convert has every part its input had: where
// the input's ground line cannot be read, nothing is written (and a file
// there stays as it was), unless a ground line is named instead or the
// output is a file of points alone.
void TestCli::convertNeverDropsAPart_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("groundPoints");  // in what is written
    QTest::newRow("over the project itself") << "reversed_ground.xml" << QStringList{} << 1 << -1;
    QTest::newRow("to another project file") << "copy.xml" << QStringList{} << 1 << -1;
    QTest::newRow("with a ground line named instead")
        << "copy.xml" << QStringList{"--ground", "{dir}/level_ground.csv"} << 0 << 3;
    QTest::newRow("to a file of points") << "points.csv" << QStringList{} << 0 << -1;
}

void TestCli::convertNeverDropsAPart()
{
    QFETCH(QString, out);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(int, groundPoints);
    const QString in = dir_.filePath("reversed_ground.xml");
    const QString target = dir_.filePath(out);
    QFile::remove(dir_.filePath("copy.xml"));
    QFile::remove(dir_.filePath("points.csv"));
    const QByteArray before = fileBytes(in);
    const Run result = run(QStringList{"convert", in, target} + options);
    QVERIFY2(result.status == status, result.err.constData());
    QCOMPARE(fileBytes(in), before);
    if (status != 0) {
        QVERIFY2(result.err.contains(("未写入“" + target + "”：“" + in + "”中的地面线无法读取，写出的项目文件将没有地面线").toUtf8()),
                 result.err.constData());
        QCOMPARE(QFileInfo::exists(target), target == in);
        return;
    }
    QVERIFY(QFileInfo::exists(target));
    if (groundPoints >= 0) {
        const ProjectFileResult written = readProjectFile(fileBytes(target));
        QCOMPARE(written.errors, QStringList());
        QCOMPARE(int(written.project.ground.points().size()), groundPoints);
    }
}

// Every writer into a folder that fills up while it writes: an error (status
// 1) naming the file, the old file as it was and nothing left behind; with
// only the temporary folder full, a whole file.
void TestCli::writersIntoAFillingFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("before");  // what writes the old file
    QTest::addColumn<QStringList>("after");   // what then writes a larger one
    QTest::addColumn<bool>("temporaryFolder");  // which is short of room: TMPDIR, else the destination's
    QTest::addColumn<int>("leftKilobytes");
    QTest::addColumn<int>("status");
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    const QString ground = QStringLiteral("{examples}/ground_80kmh.csv");
    QTest::newRow("table CSV, destination full")
        << "t.csv" << QStringList{"table", example} << QStringList{"table", example, "--step", "1"} << false << 0 << 1;
    QTest::newRow("table CSV, destination nearly full")
        << "t.csv" << QStringList{"table", example} << QStringList{"table", example, "--step", "1"} << false << 40 << 1;
    QTest::newRow("sheets PDF, destination nearly full")
        << "s.pdf" << QStringList{"sheet", example} << QStringList{"sheet", example, "--ground", ground, "--scale", "500"}
        << false << 40 << 1;
    QTest::newRow("project file, destination full")
        << "p.xml" << QStringList{"convert", example}
        << QStringList{"convert", example, "--ground", "{dir}/long_ground.csv"} << false << 0 << 1;
    QTest::newRow("earthwork workbook, destination nearly full")
        << "e.xlsx" << QStringList{"earthwork", example, "--ground", ground}
        << QStringList{"earthwork", example, "--ground", ground, "--step", "1"} << false << 40 << 1;
    QTest::newRow("sheets PDF, temporary folder full")
        << "s.pdf" << QStringList{"sheet", example} << QStringList{"sheet", example, "--ground", ground, "--scale", "500"}
        << true << 0 << 0;
}

void TestCli::writersIntoAFillingFolder()
{
    QFETCH(QString, file);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, temporaryFolder);
    QFETCH(int, leftKilobytes);
    QFETCH(int, status);
    SmallFileSystem small(512);
    if (!small.mounted())
        QSKIP(qPrintable(small.why()));
    QTemporaryDir roomy;
    const QString target = (temporaryFolder ? roomy.path() : small.path()) + "/" + file;
    // convert names its output as its second file; the others with -o.
    auto to = [&](QStringList arguments) {
        if (arguments.first() == "convert")
            arguments.insert(2, target);
        else
            arguments << "-o" << target;
        return arguments;
    };
    QCOMPARE(run(to(before)).status, 0);
    const QByteArray old = fileBytes(target);
    QVERIFY(!old.isEmpty());
    QVERIFY(small.fill(leftKilobytes));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (temporaryFolder) {
        environment.insert("TMPDIR", small.path());
        // Qt makes its runtime folder in TMPDIR when there is none.
        environment.insert("XDG_RUNTIME_DIR", roomy.path());
    }
    const Run result = run(to(after), {}, environment);
    QVERIFY2(result.status == status, result.err.constData());
    const QStringList left = QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected{"filler"};
    if (!temporaryFolder)
        expected << file;
    expected.sort();
    QCOMPARE(left, expected);
    if (status != 0) {
        QVERIFY2(result.err.startsWith(("无法写入“" + target + "”：").toUtf8()), result.err.constData());
        QCOMPARE(fileBytes(target), old);
        return;
    }
    QVERIFY(fileBytes(target).size() > old.size());
    QString error;
    QVERIFY2(file.endsWith(".pdf") ? checkPdf(fileBytes(target), &error) : true, qPrintable(error));
}

// The drainage check runs only with a ground line, given by --ground.
void TestCli::checkReadsTheGroundLine()
{
    const Run withGround = run({"check", "{dir}/gentle.csv", "--speed", "80", "--ground", "{dir}/cut.csv"});
    QCOMPARE(withGround.status, 0);  // a finding at the general level only
    QVERIFY2(withGround.out.contains("纵坡 0.200% 小于排水最小纵坡 0.3%") && withGround.out.contains("挖深 3.000 m"),
             withGround.out.constData());
    const Run without = run({"check", "{dir}/gentle.csv", "--speed", "80"});
    QCOMPARE(without.status, 0);
    QVERIFY2(without.out.contains("全部满足规范要求"), without.out.constData());
}

void TestCli::sheetPages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    // K3+200 to K8+350. A3 holds 356 mm of chainages, A4 233 mm; sheets end
    // at multiples of the 1-2-5 step of a tenth of that.
    // 1:2000 on A3: 712 m, ends at hundreds: K3+900, then 700 m a sheet: 8.
    QTest::newRow("defaults") << QStringList{} << 8;
    // 1:5000 on A3: 1780 m, ends at 200s: K4+800, K6+400, K8+000, then the end: 4.
    QTest::newRow("1:5000") << QStringList{"--scale", "5000"} << 4;
    // 1:1000 on A4: 233 m, ends at 50s: K3+400, then 200 m a sheet to K8+350: 1 + 25.
    QTest::newRow("1:1000 on A4") << QStringList{"--scale", "1000", "--paper", "A4"} << 26;
}

void TestCli::sheetPages()
{
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    const QString pdf = dir_.filePath(QStringLiteral("pages.pdf"));
    const Run result = run(QStringList{"sheet", "{examples}/alignment_80kmh.csv", "-o", pdf} + options);
    QCOMPARE(result.status, 0);
    const QString bytes = QString::fromLatin1(fileBytes(pdf));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    QCOMPARE(int(bytes.count(page)), pages);

    // The same sheets in DXF: one frame title a sheet, 纵断面设计图 as escapes.
    const QString dxf = dir_.filePath(QStringLiteral("pages.dxf"));
    QCOMPARE(run(QStringList{"sheet", "{examples}/alignment_80kmh.csv", "-o", dxf} + options).status, 0);
    QCOMPARE(int(fileBytes(dxf).count("\\U+7EB5\\U+65AD\\U+9762\\U+8BBE\\U+8BA1\\U+56FE")), pages);
}

// The features of --controls on the sheets, and a project file's sheet
// settings and station interval where no option gives others.
void TestCli::sheetFeaturesAndProjectSettings()
{
    auto escaped = [](const QString& text) {
        QByteArray out;
        for (QChar c : text)
            out += c.unicode() < 0x80 ? QByteArray(1, char(c.unicode()))
                                      : "\\U+" + QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
        return out;
    };
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    QCOMPARE(run({"sheet", example, "--controls", "{dir}/controls.csv", "-o", "{dir}/c.dxf"}).status, 0);
    const QByteArray withControls = fileBytes(dir_.filePath("c.dxf"));
    QVERIFY(withControls.contains(escaped(QStringLiteral("跨河大桥 3-40 m T 梁"))));
    QVERIFY(withControls.contains(escaped(QStringLiteral("高压线"))));

    // 1 km on 1:500 sheets of 160 m (178 m held, ends at 20s): seven; the
    // title block's names from the project.
    Job project;
    project.points = {{0, 100, 0}, {1000, 110, 0}};
    project.settings.sheet.horizontalScale = 500;
    project.settings.sheet.projectName = "项目甲";
    project.settings.stationInterval = 40;
    writeFileBytes(dir_.filePath("sheets.xml"), writeProjectFile(project, QStringLiteral("P")));
    QCOMPARE(run({"sheet", "{dir}/sheets.xml", "-o", "{dir}/p.dxf"}).status, 0);
    const QByteArray fromProject = fileBytes(dir_.filePath("p.dxf"));
    const QByteArray title = escaped(QStringLiteral("纵断面设计图"));
    QCOMPARE(int(fromProject.count(title)), 7);
    QVERIFY(fromProject.contains(escaped(QStringLiteral("项目甲"))));
    // Stations every 40 m: K0+040 is written (as designers write a whole
    // station), K0+020 is not.
    QVERIFY(fromProject.contains("\nK0+040\n"));
    QVERIFY(!fromProject.contains("\nK0+020\n"));
    // Options go before the project's settings: 1:2000 holds it on two sheets.
    QCOMPARE(run({"sheet", "{dir}/sheets.xml", "--scale", "2000", "--title", "乙", "--step", "20", "-o", "{dir}/q.dxf"})
                 .status,
             0);
    const QByteArray withOptions = fileBytes(dir_.filePath("q.dxf"));
    QCOMPARE(int(withOptions.count(title)), 2);
    QVERIFY(!withOptions.contains(escaped(QStringLiteral("项目甲"))));
    QVERIFY(withOptions.contains("\nK0+020\n"));
}

void TestCli::earthworkByHand_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("rows");
    // B 12, 1:1.5, 1:1: areas 2 (12 + 3) = 30, 1 (12 + 1.5) = 13.5 and
    // 1 (12 + 1) = 13; 435 of fill to K0+020, then the zero point at K0+030:
    // 13.5 / 2 * 10 = 67.5 of fill and 13 / 2 * 10 = 65 of cut.
    QTest::newRow("the default template") << QStringList{"--step", "20"}
                                          << QByteArray("K0+000.000,2.000,,30.000,,,\r\n"
                                                        "K0+020.000,1.000,,13.500,,435.000,0.000\r\n"
                                                        "K0+040.000,,1.000,,13.000,67.500,65.000\r\n"
                                                        "合计,,,,,502.500,65.000\r\n"
                                                        "填方−挖方,,,,,437.500,\r\n");
    // B 10, 1:2, 1:0.5: 2 (10 + 4) = 28, 1 (10 + 2) = 12, 1 (10 + 0.5) =
    // 10.5; (28 + 12) / 2 * 20 = 400, then 12 / 2 * 10 = 60 and 10.5 / 2 * 10
    // = 52.5.
    QTest::newRow("width and slopes given")
        << QStringList{"--width", "10", "--fill-slope", "2", "--cut-slope", "0.5", "--step", "20"}
        << QByteArray("K0+000.000,2.000,,28.000,,,\r\n"
                      "K0+020.000,1.000,,12.000,,400.000,0.000\r\n"
                      "K0+040.000,,1.000,,10.500,60.000,52.500\r\n"
                      "合计,,,,,460.000,52.500\r\n"
                      "填方−挖方,,,,,407.500,\r\n");
    // At 40 m the ground line's point at K0+020 is a station of the estimate
    // all the same (the ground bends there): the rows of 20 m.
    QTest::newRow("a longer step") << QStringList{"--step", "40"}
                                   << QByteArray("K0+000.000,2.000,,30.000,,,\r\n"
                                                 "K0+020.000,1.000,,13.500,,435.000,0.000\r\n"
                                                 "K0+040.000,,1.000,,13.000,67.500,65.000\r\n"
                                                 "合计,,,,,502.500,65.000\r\n"
                                                 "填方−挖方,,,,,437.500,\r\n");
}

void TestCli::earthworkByHand()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, rows);
    const Run result = run(QStringList{"earthwork", "{dir}/level.csv", "--ground", "{dir}/level_ground.csv"} + options);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    const QByteArray expected = "桩号,填高,挖深,填方面积,挖方面积,填方数量,挖方数量\r\n" + rows
                                + "注：土方为估算：按路基横向地面水平，由路基宽 B、填方边坡 1:m、挖方边坡 1:n 计算，"
                                  "不是横断面设计的土方数量。,,,,,,\r\n";
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(expected));
}

// convert writes the whole job as one project file, which the other
// commands then read in place of the files it came from.
void TestCli::projectFileCarriesTheJob()
{
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    const QString ground = QStringLiteral("{examples}/ground_80kmh.csv");
    const QString controls = QStringLiteral("{dir}/controls.csv");
    const Run converted = run({"convert", example, "{dir}/job.xml", "--ground", ground, "--controls", controls});
    QCOMPARE(converted.err, QByteArray());
    QCOMPARE(converted.status, 0);
#if defined(TALVENOR_XMLLINT) && defined(TALVENOR_LANDXML_SCHEMA)
    QProcess xmllint;
    xmllint.start(QStringLiteral(TALVENOR_XMLLINT), {"--noout", "--schema", TALVENOR_LANDXML_SCHEMA, dir_.filePath("job.xml")});
    QVERIFY(xmllint.waitForFinished(60000));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
#endif
    QCOMPARE(run({"table", "{dir}/job.xml"}).out, run({"table", example, "--ground", ground}).out);
    QCOMPARE(run({"earthwork", "{dir}/job.xml"}).out, run({"earthwork", example, "--ground", ground}).out);
    const Run fromProject = run({"check", "{dir}/job.xml"});
    const Run fromFiles = run({"check", example, "--speed", "80", "--controls", controls});
    QCOMPARE(fromProject.status, 3);
    QCOMPARE(fromProject.out, fromFiles.out);
    // Options name other files in place of the project's.
    writeFileBytes(dir_.filePath("no_controls.csv"), "桩号,最低高程,最高高程,名称\n");
    QCOMPARE(run({"check", "{dir}/job.xml", "--controls", "{dir}/no_controls.csv"}).status, 0);
    QCOMPARE(run({"table", "{dir}/job.xml", "--ground", "{dir}/level_ground.csv"}).out,
             run({"table", example, "--ground", "{dir}/level_ground.csv"}).out);

    // A project converted again keeps all of it.
    QCOMPARE(run({"convert", "{dir}/job.xml", "{dir}/again.xml"}).status, 0);
    const ProjectFileResult first = readProjectFile(fileBytes(dir_.filePath("job.xml")));
    const ProjectFileResult second = readProjectFile(fileBytes(dir_.filePath("again.xml")));
    QCOMPARE(second.errors, QStringList());
    QVERIFY(second.project.points == first.project.points);
    QVERIFY(second.project.ground.points() == first.project.ground.points());
    QVERIFY(second.project.features == first.project.features);
    QCOMPARE(second.project.features.size(), std::size_t(2));
    QVERIFY(second.project.settings == first.project.settings);
}

// The example with a 短链 K3+456.780=K3+500.000 and a 长链
// K4+800=K4+750. Its points' stations are labelled ones, so K3+720 lies
// 3720 - 43.22 = 3676.78 along the line, 476.78 m from K3+200: the grade is
// (163.32 - 152.4) / 476.78 = 2.2903 %.
void TestCli::chainBreaksThroughTheCommands()
{
    writeFileBytes(dir_.filePath("eq.csv"), "断前桩号,断后桩号,说明\nK3+456.780,K3+500.000,改线\nK4+800,K4+750,\n");
    const QString example = QStringLiteral("{examples}/alignment_80kmh.csv");
    const Run curves = run({"curves", example, "--equations", "{dir}/eq.csv"});
    QCOMPARE(curves.status, 0);
    QVERIFY2(curves.out.contains("\n1,K3+200.000,152.400,起点,,,,,,,,,,2.290,476.780,"), curves.out.constData());

    // Kept in the project file; the stations a 长链 repeats are marked.
    QCOMPARE(run({"convert", example, "{dir}/breaks.xml", "--equations", "{dir}/eq.csv"}).status, 0);
    const Run table = run({"table", "{dir}/breaks.xml", "--from", "K4+790(1)", "--to", "K4+760(2)", "--step", "10"});
    QCOMPARE(table.err, QByteArray());
    QStringList stations;
    for (const QByteArray& line : table.out.trimmed().split('\n').mid(1))
        stations << QString::fromUtf8(line.split(',').front());
    QCOMPARE(stations, (QStringList{"K4+790.000(1)", "K4+800.000=K4+750.000", "K4+760.000(2)"}));
    QVERIFY(table.out.contains("长链 50.000 m"));
    // A station the 长链 repeats is asked about, never taken as one of the two.
    const Run unmarked = run({"table", "{dir}/breaks.xml", "--from", "K4+760"});
    QCOMPARE(unmarked.status, 2);
    QVERIFY(unmarked.err.contains("在长链中出现 2 次"));

    // convert keeps the breaks and the route in plan of a project.
    ProjectFileResult job = readProjectFile(fileBytes(dir_.filePath("breaks.xml")));
    QCOMPARE(job.project.chainBreaks.size(), std::size_t(2));
    job.project.plan.points = {{"QD", 0, 0}, {"JD1", 0, 1000, 500, 0, 0}, {"ZD", 1000, 1500}};
    writeFileBytes(dir_.filePath("with_plan.xml"), writeProjectFile(job.project, {}));
    QCOMPARE(run({"convert", "{dir}/with_plan.xml", "{dir}/again.xml"}).status, 0);
    const ProjectFileResult again = readProjectFile(fileBytes(dir_.filePath("again.xml")));
    QVERIFY(again.project.chainBreaks == job.project.chainBreaks);
    QVERIFY(again.project.plan == job.project.plan);

    // A file of a later format is not converted into one that lacks its parts.
    QByteArray later = fileBytes(dir_.filePath("again.xml"));
    later.replace("label=\"formatVersion\" value=\"2\"", "label=\"formatVersion\" value=\"9\"");
    writeFileBytes(dir_.filePath("later.xml"), later);
    const Run refused = run({"convert", "{dir}/later.xml", "{dir}/from_later.xml"});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("文件格式版本为“9”"), refused.err.constData());
    QVERIFY(!QFileInfo::exists(dir_.filePath("from_later.xml")));
}

// table, check and earthwork take the station interval, design speed and
// template of a project file when no option gives them.
void TestCli::settingsFromTheProjectFile()
{
    Job project;
    project.points = {{0, 100, 0}, {40, 100, 0}};
    project.ground = GroundLine({{0, 98}, {20, 99}, {40, 101}});
    project.settings.designSpeed = 60;
    project.settings.stationInterval = 40;
    project.settings.earthwork = {10, 2, 0.5};
    writeFileBytes(dir_.filePath("settings.xml"), writeProjectFile(project, QStringLiteral("P")));

    const Run table = run({"table", "{dir}/settings.xml"});
    QCOMPARE(table.status, 0);
    QCOMPARE(table.out.count("\r\n"), 3);  // the header, K0+000 and K0+040
    QVERIFY(run({"check", "{dir}/settings.xml"}).out.startsWith("设计速度 60 km/h"));
    QVERIFY(run({"check", "{dir}/settings.xml", "--speed", "100"}).out.startsWith("设计速度 100 km/h"));
    // B 10, 1:2, 1:0.5 at 40 m, with the ground line's point at K0+020:
    // (28 + 12) / 2 * 20 = 400 and 12 / 2 * 10 = 60 of fill, 10.5 / 2 * 10 =
    // 52.5 of cut.
    const Run earthwork = run({"earthwork", "{dir}/settings.xml"});
    QVERIFY2(earthwork.out.contains("\r\n合计,,,,,460.000,52.500\r\n"), earthwork.out.constData());

    // A plain LandXML file has no settings: check needs --speed.
    QCOMPARE(run({"convert", "{dir}/mild.csv", "{dir}/mild.xml"}).status, 0);
    QVERIFY(readProjectFile(fileBytes(dir_.filePath("mild.xml"))).hasSettings);
    writeFileBytes(dir_.filePath("plain.xml"),
                   "<LandXML><Alignments><Alignment name=\"A\" length=\"1200\" staStart=\"0\"><Profile>"
                   "<ProfAlign name=\"A\"><PVI>0 100</PVI><PVI>1200 110</PVI></ProfAlign>"
                   "</Profile></Alignment></Alignments></LandXML>");
    const Run plain = run({"check", "{dir}/plain.xml"});
    QCOMPARE(plain.status, 2);
    QVERIFY2(plain.err.contains("没有设计设置"), plain.err.constData());
}

void TestCli::planCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // what stdout starts with
    QTest::addColumn<QString>("err");  // what stderr contains

    // A right angle of R 300 without spirals (T 300, L 471.239): ZY K0+700.
    writeFileBytes(dir_.filePath("right_angle.csv"), "交点,X,Y,R,Ls1,Ls2\nQD,0,0\nJD1,1000,0,300\nZD,1000,1000\n");
    writeFileBytes(dir_.filePath("overlap.csv"), "QD,0,0\nJD1,1000,0,300\nJD2,1000,500,300\nZD,2000,500\n");
    writeFileBytes(dir_.filePath("bad_plan.csv"), "QD,0,0\nJD1,abc,0,300\nZD,1000,1000\n");
    const QString plan = QStringLiteral("{examples}/plan_80kmh.csv");
    const QString profile = QStringLiteral("{examples}/alignment_80kmh.csv");
    const QString rightAngle = QStringLiteral("{dir}/right_angle.csv");
    QTest::newRow("plan table, start in K notation")
        << QStringList{"plan", plan, "--start", "K3+200"} << 0
        << QStringLiteral("交点号,交点桩号,X,Y,转角（左）,转角（右）,半径R,缓和曲线Ls1,缓和曲线Ls2,参数A1,参数A2,切线长T1,"
                          "切线长T2,曲线长L,外距E,校正值J,ZH（ZY）,HY,QZ,YH,HZ（YZ）,直线长度,交点间距,方位角\r\n"
                          "QD,K3+200.000,3456000.000,38512000.000,")
        << QString();
    QTest::newRow("plan table by hand")
        << QStringList{"plan", rightAngle} << 0
        << QStringLiteral("交点号,交点桩号,X,Y,转角（左）,转角（右）,半径R,缓和曲线Ls1,缓和曲线Ls2,参数A1,参数A2,切线长T1,"
                          "切线长T2,曲线长L,外距E,校正值J,ZH（ZY）,HY,QZ,YH,HZ（YZ）,直线长度,交点间距,方位角\r\n"
                          "QD,K0+000.000,0.000,0.000,,,,,,,,,,,,,,,,,,700.000,1000.000,0°00′00″\r\n"
                          "JD1,K1+000.000,1000.000,0.000,,90°00′00″,300.000,0.000,0.000,,,300.000,300.000,471.239,124.264,"
                          "128.761,K0+700.000,,K0+935.619,,K1+171.239,700.000,1000.000,90°00′00″\r\n"
                          "ZD,K1+871.239,1000.000,1000.000,")
        << QString();
    QTest::newRow("coordinates by hand")
        << QStringList{"coords", rightAngle, "--step", "500", "--from", "K0+600"} << 0
        << QStringLiteral("桩号,X,Y,方位角,备注\r\nK0+700.000,700.000,0.000,0°00′00″,JD1 ZY\r\n"
                          "K0+935.619,912.132,87.868,45°00′00″,JD1 QZ\r\nK1+000.000,")
        << QString();
    QTest::newRow("another program's LandXML")
        << QStringList{"plan", QStringLiteral(TALVENOR_SOURCE_DIR "/tests/plan/other_program_export.xml")} << 0
        << QStringLiteral("交点号,") << QString();
    QTest::newRow("check with the plan")
        << QStringList{"check", profile, "--speed", "80", "--plan", plan, "--start", "K3+200"} << 0
        << QStringLiteral("设计速度 80 km/h，按 JTG D20-2017 检查纵断面和平面线形：\n第2点（K3+720.000）的竖曲线"
                          "（K3+580.000 至 K3+860.000）未全在 JD1 的平曲线（K3+734.823 至 K4+614.434）之内，宜平包竖。\n"
                          "共 1 项：突破极限值 0 项，低于一般值 0 项，提示 1 项。\n")
        << QString();
    // At 80 km/h R 300 falls short of 400 and lacks its spirals.
    QTest::newRow("check with a plan that breaks a limit")
        << QStringList{"check", profile, "--speed", "80", "--plan", rightAngle} << 3
        << QStringLiteral("设计速度 80 km/h，按 JTG D20-2017 检查纵断面和平面线形：\nJD1（K1+000.000）：圆曲线半径 300.000 m "
                          "小于一般值 400 m（满足极限值 250 m）。\nJD1（K1+000.000）：未设缓和曲线 Ls1")
        << QString();
    QTest::newRow("plan refused") << QStringList{"coords", "{dir}/overlap.csv"} << 1 << QString()
                                  << QStringLiteral("中的平面线形有错误：\n  JD1：与 JD2 的曲线重叠 100.000 m");
    QTest::newRow("plan line unreadable") << QStringList{"plan", "{dir}/bad_plan.csv"} << 1 << QString()
                                          << QStringLiteral("第 2 行：X 坐标“abc”不是数字");
    QTest::newRow("check's plan refused") << QStringList{"check", profile, "--speed", "80", "--plan", "{dir}/overlap.csv"}
                                          << 1 << QString() << QStringLiteral("平面线形有错误");
    QTest::newRow("plan of another kind") << QStringList{"plan", "{dir}/plan.dxf"} << 2 << QString()
                                          << QStringLiteral("不是平面文件");
    QTest::newRow("coordinates beyond the route") << QStringList{"coords", rightAngle, "--to", "K2+000"} << 2 << QString()
                                                  << QStringLiteral("桩号范围应在平面线形的起点 K0+000.000 与终点 K1+871.239 之间");
    QTest::newRow("coordinates every nothing") << QStringList{"coords", rightAngle, "--step", "0"} << 2 << QString()
                                               << QStringLiteral("--step");
    QTest::newRow("coordinates too many") << QStringList{"coords", rightAngle, "--step", "0.001"} << 1 << QString()
                                          << QStringLiteral("桩距过小");
    QTest::newRow("start without a plan") << QStringList{"check", profile, "--speed", "80", "--start", "0"} << 2
                                          << QString() << QStringLiteral("--start 是平面线形的起点桩号");
}

void TestCli::planCommands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run r = run(arguments);
    QVERIFY2(r.status == status, r.err.constData());
    QVERIFY2(QString::fromUtf8(r.out).startsWith(out), r.out.constData());
    QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
}

void TestCli::planTablesToFiles()
{
    const QString plan = QStringLiteral("{examples}/plan_80kmh.csv");
    QCOMPARE(run({"coords", plan, "--start", "K3+200", "-o", "{dir}/coords.csv"}).status, 0);
    const Run stdoutRun = run({"coords", plan, "--start", "K3+200"});
    QCOMPARE(fileBytes(dir_.filePath("coords.csv")), "\xEF\xBB\xBF" + stdoutRun.out);
    // The header, every 20 m from K3+200 (the start) to K8+380, the main
    // points of four curves and the end at K8+380.034.
    QCOMPARE(stdoutRun.out.count("\r\n"), 1 + 260 + 4 * 5 + 1);
    QCOMPARE(run({"plan", plan, "-o", "{dir}/plan.xlsx"}).status, 0);
    QVERIFY(fileBytes(dir_.filePath("plan.xlsx")).startsWith("PK\x03\x04"));
    // convert --plan keeps the plan in the project file: its tables read back the same.
    QCOMPARE(run({"convert", "{examples}/alignment_80kmh.csv", "{dir}/with_plan.xml", "--plan", plan, "--start",
                  "K3+200"})
                 .status,
             0);
    QCOMPARE(run({"plan", "{dir}/with_plan.xml"}).out, run({"plan", plan, "--start", "K3+200"}).out);
    QVERIFY(!run({"plan", "{dir}/with_plan.xml"}).out.isEmpty());
}

// The proposal as a project file: the check finds nothing in it, and the
// unit prices of the file are those it was costed at (cut at 20 yuan).
void TestCli::optimizedProposalPassesTheCheck()
{
    const Run made = run({"optimize", "--ground", "{examples}/ground_80kmh.csv", "--controls",
                          "{examples}/controls_80kmh.csv", "--speed", "80", "--costs", "{dir}/costs.csv", "-o",
                          "{dir}/proposal.xml"});
    QVERIFY2(made.status == 0, made.err.constData());
    const QString out = QString::fromUtf8(made.out);
    const QRegularExpressionMatch cut = QRegularExpression(QStringLiteral("挖方 ([0-9.]+) m³")).match(out);
    const QRegularExpressionMatch cutCost = QRegularExpression(QStringLiteral("费用：挖方 ([0-9.]+) 元")).match(out);
    QVERIFY(cut.hasMatch() && cutCost.hasMatch());
    QVERIFY(std::fabs(cut.captured(1).toDouble() * 20 - cutCost.captured(1).toDouble()) < 0.01);
    const Run checked = run({"check", "{dir}/proposal.xml", "--speed", "80"});
    QCOMPARE(checked.status, 0);
    QVERIFY2(checked.out.contains("全部满足规范要求"), checked.out.constData());
}

// A survey of the plane z = 200 + 0.01 X + 0.02 Y, X from -50 to 50 and Y
// from 0 to 150, under a route due east along X = 0 from Y = 0 to 200: the
// ground at station s is 200 + 0.02 s up to K0+150, none beyond; across the
// route the left (north, X > 0) rises 0.01 m a metre.
void TestCli::groundFromATerrain()
{
    QByteArray points("点号,X,Y,H\n");
    int n = 0;
    for (int x = -50; x <= 50; x += 25)
        for (int y = 0; y <= 150; y += 25)
            points += QByteArray::number(++n) + ',' + QByteArray::number(x) + ',' + QByteArray::number(y) + ','
                      + QByteArray::number(200 + 0.01 * x + 0.02 * y, 'f', 3) + '\n';
    writeFileBytes(dir_.filePath("survey.csv"), points);
    writeFileBytes(dir_.filePath("east.csv"), "交点,X,Y,R,Ls1,Ls2\nQD,0,0,,,\nZD,0,200,,,\n");

    const Run taken = run({"ground", "{dir}/east.csv", "--terrain", "{dir}/survey.csv", "--step", "20", "--sections",
                           "10", "-o", "{dir}/ground.csv"});
    QVERIFY2(taken.status == 0, taken.err.constData());
    const QList<QByteArray> lines = fileBytes(dir_.filePath("ground.csv")).mid(3).split('\n');
    QCOMPARE(lines.first().trimmed(), QByteArray("桩号,地面高程"));
    int rows = 0;
    double last = -1;
    for (const QByteArray& line : lines.mid(1)) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> cells = line.trimmed().split(',');
        const double s = *parseStation(cells[0].toStdString());
        QVERIFY2(std::fabs(cells[1].toDouble() - (200 + 0.02 * s)) <= 0.0005, line.constData());
        last = s;
        ++rows;
    }
    QVERIFY2(rows >= 8 && std::fabs(last - 150) < 0.001, QByteArray::number(last).constData());

    // Cross sections at K0+020: 10 m left is X = 10 (200.5), right X = -10 (200.3).
    const QList<QByteArray> sections = fileBytes(dir_.filePath("ground-横断面.csv")).split('\n');
    QByteArray left, right;
    for (const QByteArray& line : sections) {
        if (line.startsWith("K0+020.000,左,"))
            left = line.trimmed();
        if (line.startsWith("K0+020.000,右,"))
            right = line.trimmed();
    }
    QVERIFY2(left.startsWith("K0+020.000,左,200.400,") && left.endsWith(",10.000,200.500"), left.constData());
    QVERIFY2(right.startsWith("K0+020.000,右,200.400,") && right.endsWith(",10.000,200.300"), right.constData());

    // The station table with the terrain's ground: 200 + 0.02 × 20 at K0+020.
    writeFileBytes(dir_.filePath("flat40.csv"), "0,205,0\n40,205,0\n");
    const Run table = run({"table", "{dir}/flat40.csv", "--terrain", "{dir}/survey.csv", "--plan", "{dir}/east.csv"});
    QVERIFY2(table.status == 0, table.err.constData());
    QVERIFY2(table.out.contains("K0+020.000,20.000,0.000,205.000,0.000,205.000,200.400,4.600"), table.out.constData());

    // Usage: no terrain, a terrain and a ground line, a terrain of no kind.
    QCOMPARE(run({"ground", "{dir}/east.csv", "-o", "{dir}/g.csv"}).status, 2);
    QCOMPARE(run({"table", "{dir}/flat40.csv", "--terrain", "{dir}/survey.csv", "--ground", "{dir}/level_ground.csv"}).status, 2);
    QCOMPARE(run({"ground", "{dir}/east.csv", "--terrain", "{dir}/survey.pdf"}).status, 2);
    // Without a plan: the CSV profile has none.
    QCOMPARE(run({"table", "{dir}/flat40.csv", "--terrain", "{dir}/survey.csv"}).status, 2);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
