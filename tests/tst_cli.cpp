#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "files/alignment_csv.h"
#include "support/scratch_files.h"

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

private:
    // Runs talvenor-profile with "{dir}" and "{examples}" in the arguments
    // replaced by the scratch folder and the sample folder.
    // Standard output goes to `outputFile` when one is given.
    Run run(QStringList arguments, const QString& outputFile = {});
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
}

Run TestCli::run(QStringList arguments, const QString& outputFile)
{
    for (QString& a : arguments) {
        a.replace(QStringLiteral("{dir}"), dir_.path());
        a.replace(QStringLiteral("{examples}"), QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples"));
    }
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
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
    QTest::newRow("step so small the table would not fit")
        << QStringList{"table", example, "--step", "0.0001"} << 2 << QString() << QStringLiteral("桩距太小");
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

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
