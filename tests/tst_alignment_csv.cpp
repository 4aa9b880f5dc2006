#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

#include "calc/limits.h"
#include "files/alignment_csv.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
Q_DECLARE_METATYPE(Points)

class TestAlignmentCsv : public QObject {
    Q_OBJECT

private slots:
    void readsPoints_data();
    void readsPoints();
    void refusesWithTheLine_data();
    void refusesWithTheLine();
    void listsEveryBadLineUpToABound();
    void refusesFilesOverTheBound();
    void writesWhatReadsBackExactly();
    void pointBounds_data();
    void pointBounds();
    void groundLine_data();
    void groundLine();
    void mangledFilesLoadAllOrNothing();
};

void TestAlignmentCsv::readsPoints_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Points>("expected");
    const Points three{{0, 100, 0}, {5030.5, 427.68, 2000}, {6000, 390, 0}};

    QTest::newRow("comma, header") << QByteArray("桩号,高程,半径\n0,100,0\n5030.5,427.68,2000\n6000,390,0\n") << three;
    QTest::newRow("no header, CR LF, BOM")
        << QByteArray("\xEF\xBB\xBF" "0,100,0\r\n5030.5,427.68,2000\r\n6000,390,0\r\n") << three;
    QTest::newRow("tabs pasted from a spreadsheet, trailing empty cells")
        << QByteArray("桩号\t高程\t半径\t\n0\t100\t\t\n5030.5\t427.68\t2000\t\n6000\t390\t0\t\n") << three;
    QTest::newRow("semicolons, blanks, blank lines, lone CR")
        << QByteArray("\n 0 ; 100 ; 0 \r\r  \n5030.5;427.68;2000\n\n6000;390\n") << three;
    QTest::newRow("K notation, radius left out")
        << QByteArray("K0+000,100\nK5+030.5,427.68,2000\nk6+0,390,\n") << three;
    QTest::newRow("quoted fields") << QByteArray("\"0\",\"100\",\"0\"\n\"K5+030.5\", \"427.68\" ,2000\n6000,390,0")
                                   << three;
    QTest::newRow("full-width commas and digits from a Chinese input method")
        << QByteArray("０，１００，０\n5030.5，427.68，2000\n6000,390,0\n") << three;
    QTest::newRow("mixed separators line by line")
        << QByteArray("0,100,0\n5030.5\t427.68\t2000\n6000;390;0\n") << three;
    QTest::newRow("spreadsheet habits: empty rows and cells, quoted groups, station forms")
        << QByteArray(",,,\n桩号,高程,半径,,\n;;\n\"0+000\",100,,,\n,,,\nK5 + 030.5,427.68,\"2,000\",\n\"6,000\",390,0\n,,\n")
        << three;
    Points remarked = three;
    remarked[1].remark = "跨线桥，净空 5.5 m";
    remarked[2].remark = "接 \"K6\" 段";
    Points numbered = three;
    numbered[0].remark = "000";
    numbered[1].remark = "100";
    QTest::newRow("remarks in a fourth column, full-width commas in them")
        << QByteArray("桩号,高程,半径,备注\n0,100,0,\n5030.5,427.68,2000,跨线桥，净空 5.5 m\n6000,390,0,\"接 \"\"K6\"\" 段\"\n")
        << remarked;
    QTest::newRow("remarks of three digits: in quotes, or beside a radius of 0")
        << QByteArray("0,100,0,000\n5030.5,427.68,2000,\"100\"\n6000,390,0\n") << numbered;

    // A spreadsheet writes a cell of two lines in quotes, line break and all.
    Points twoLines = three;
    twoLines[1].remark = "跨线桥\n净空 5.5 m";
    twoLines[2].remark = "接 \"K6\"\r\n段";
    QTest::newRow("remarks of two lines in quotes")
        << QByteArray("桩号,高程,半径,备注\r\n0,100,0,\r\n5030.5,427.68,2000,\"跨线桥\n净空 5.5 m\"\r\n"
                      "6000,390,0, \"接 \"\"K6\"\"\r\n段\"\r\n")
        << twoLines;
    Points inches = three;
    inches[2].remark = "管径 12\"";
    QTest::newRow("a quote inside an unquoted field is a character")
        << QByteArray("0,100,0\n5030.5,427.68,2000\n6000,390,0,管径 12\"\n") << inches;

    Points tabbed = three;
    tabbed[1].remark = "跨线桥";
    QTest::newRow("a quoted remark with tabs at its ends on a tab-separated line: the tabs dropped")
        << QByteArray("0\t100\t0\n5030.5\t427.68\t2000\t\"\t\t跨线桥\t\"\n6000\t390\t0\n") << tabbed;

    QStringEncoder gb18030("GB18030");
    QVERIFY(gb18030.isValid());
    QTest::newRow("GB18030 header") << QByteArray(gb18030.encode(QStringLiteral("桩号,高程,半径\r\n0,100,0\r\n"
                                                                                  "5030.5,427.68,2000\r\n6000,390,0\r\n")))
                                    << three;
}

void TestAlignmentCsv::readsPoints()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Points, expected);
    const AlignmentCsvResult read = readAlignmentCsv(bytes);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points, expected);
}

void TestAlignmentCsv::refusesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("letters for an elevation") << QByteArray("0,100,0\n100,abc,0\n") << QStringLiteral("第 2 行：高程“abc”不是数字");
    QTest::newRow("K notation for an elevation") << QByteArray("0,K0+100,0\n") << QStringLiteral("第 1 行：高程");
    QTest::newRow("bad station") << QByteArray("桩号,高程,半径\n\nK5-030,1,0\n") << QStringLiteral("第 3 行：桩号“K5-030”");
    QTest::newRow("elevation missing") << QByteArray("0,100\n200\n") << QStringLiteral("第 2 行：缺少高程");
    QTest::newRow("bad radius") << QByteArray("0,100,0\n1,2,3m\n") << QStringLiteral("第 2 行：半径“3m”不是数字");
    QTest::newRow("fifth column") << QByteArray("0,100,0,x,y\n") << QStringLiteral("第 1 行：第 5 列“y”是多余的");
    QTest::newRow("unquoted thousands separator in the radius")
        << QByteArray("0,100,0\n500,110,8,000\n1000,100,0\n")
        << QStringLiteral("第 2 行：半径“8,000”的千分位逗号把它分成了两列");
    QTest::newRow("unquoted thousands separator, a tab-separated line")
        << QByteArray("0\t100\t0\n500\t110\t8\t000\n") << QStringLiteral("第 2 行：半径“8,000”");
    QTest::newRow("badly grouped radius") << QByteArray("0,100,\"8,00\"\n") << QStringLiteral("第 1 行：半径“8,00”不是数字");
    QTest::newRow("quote left open") << QByteArray("0,100,0\n\"5,1,0\n") << QStringLiteral("第 2 行：引号没有闭合");
    // One message at the quote's own line; the lines after it read as they are.
    QTest::newRow("quote left open before other lines")
        << QByteArray("0,100,0\n5,1,0,\"备注\n10,abc,0\n") << QStringLiteral("第 2 行：引号没有闭合\n第 3 行：高程“abc”不是数字");
    QTest::newRow("lines numbered on after a field of two lines")
        << QByteArray("0,100,0,\"起点\r\n说明\"\r\n10,abc,0\r\n") << QStringLiteral("第 3 行：高程“abc”不是数字");
    QTest::newRow("not finite") << QByteArray("0,inf,0\n1,nan,0\n") << QStringLiteral("第 1 行：高程“inf”不是数字");
    QTest::newRow("garbage header line is data") << QByteArray("abc,1,2\n0,1,0\n") << QStringLiteral("第 1 行：桩号“abc”");
    QTest::newRow("header only") << QByteArray("桩号,高程,半径\r\n") << QStringLiteral("文件中没有变坡点数据");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("文件中没有变坡点数据");
    QTest::newRow("binary") << QByteArray("0,100,0\n\0\x01\x02\xff", 12) << QStringLiteral("文件不是文本文件");
    QTest::newRow("UTF-16 without a BOM is binary")
        << QByteArray("0\0,\0" "1\0\n\0", 8) << QStringLiteral("文件不是文本文件");
}

void TestAlignmentCsv::refusesWithTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const AlignmentCsvResult read = readAlignmentCsv(bytes);
    QVERIFY(read.points.empty());
    // The first error, or the first ones joined by line breaks.
    QVERIFY2(!read.errors.isEmpty() && read.errors.join(QLatin1Char('\n')).startsWith(error), qPrintable(read.errors.join('|')));
}

void TestAlignmentCsv::listsEveryBadLineUpToABound()
{
    const AlignmentCsvResult two = readAlignmentCsv("0,1,0\nx,1,0\n2,1,0\n3,y,0\n");
    QCOMPARE(two.errors.size(), 2);
    QVERIFY(two.errors[0].startsWith(QStringLiteral("第 2 行")));
    QVERIFY(two.errors[1].startsWith(QStringLiteral("第 4 行")));
    QVERIFY(two.points.empty());

    // A large file of garbage lists the first hundred lines and counts the rest.
    const AlignmentCsvResult many = readAlignmentCsv(QByteArray("x,1\n").repeated(5000));
    QCOMPARE(many.errors.size(), 101);
    QCOMPARE(many.errors.last(), QStringLiteral("还有 4900 项问题未列出"));
}

void TestAlignmentCsv::refusesFilesOverTheBound()
{
    QByteArray huge(kMaxCsvBytes + 1, '\n');
    huge.prepend("0,100,0\n1,100,0\n");
    const AlignmentCsvResult read = readAlignmentCsv(huge);
    QVERIFY(read.points.empty());
    QCOMPARE(read.errors, QStringList{QStringLiteral("文件大于 64 MB，未读取")});
}

void TestAlignmentCsv::writesWhatReadsBackExactly()
{
    const Points points{{0.1 + 0.2, 1e-7, 0}, {5030.123456789012, -12.5, 2000.0000000001}, {123456789.5, 1e6 / 3, 0}};
    const QByteArray bytes = writeAlignmentCsv(points);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF桩号,高程,半径\r\n0.30000000000000004,0.0000001,0\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains('e'));
    const AlignmentCsvResult read = readAlignmentCsv(bytes);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points, points);

    // Remarks add the 备注 column; one of two lines is quoted, line break and
    // all; digits alone are quoted, beside a radius that is whole digits too.
    Points remarked = points;
    remarked[1].remark = "涵洞,\"1-2×2\"\r\n盖板";
    remarked[2].radius = 600;
    remarked[2].remark = "250";
    const QByteArray withRemarks = writeAlignmentCsv(remarked);
    QVERIFY(withRemarks.startsWith("\xEF\xBB\xBF桩号,高程,半径,备注\r\n0.30000000000000004,0.0000001,0,\r\n"));
    const AlignmentCsvResult again = readAlignmentCsv(withRemarks);
    QCOMPARE(again.errors, QStringList());
    QCOMPARE(again.points, remarked);
    QVERIFY(withRemarks.contains(",\"涵洞,\"\"1-2×2\"\"\r\n盖板\"\r\n"));
    QVERIFY(withRemarks.contains(",600,\"250\"\r\n"));
}

// The bounds on points: a file at the bound reads, one point more is
// refused at the line that passes it.
void TestAlignmentCsv::pointBounds_data()
{
    QTest::addColumn<bool>("ground");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("error");
    const int most = int(kMaxAlignmentPoints);
    const int mostGround = int(kMaxGroundPoints);
    QTest::newRow("alignment at the bound") << false << most << QString();
    QTest::newRow("alignment one over") << false << most + 1
                                        << QStringLiteral("第 %1 行：变坡点超过 100000 个的上限，未读取").arg(most + 2);
    QTest::newRow("ground at the bound") << true << mostGround << QString();
    QTest::newRow("ground one over") << true << mostGround + 1
                                     << QStringLiteral("第 %1 行：地面线超过 2000000 个点的上限，未读取").arg(mostGround + 2);
}

void TestAlignmentCsv::pointBounds()
{
    QFETCH(bool, ground);
    QFETCH(int, points);
    QFETCH(QString, error);
    QByteArray bytes = ground ? "桩号,地面高程\n" : "桩号,高程,半径\n";
    bytes.reserve(bytes.size() + qsizetype(points) * 16);
    for (int k = 0; k < points; ++k)
        bytes += QByteArray::number(k) + (ground ? ",1\n" : ",1,0\n");
    QStringList errors;
    std::size_t read = 0;
    if (ground) {
        const GroundCsvResult result = readGroundCsv(bytes);
        errors = result.errors;
        read = result.ground.points().size();
    } else {
        const AlignmentCsvResult result = readAlignmentCsv(bytes);
        errors = result.errors;
        read = result.points.size();
    }
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(read, error.isEmpty() ? std::size_t(points) : std::size_t(0));
}

void TestAlignmentCsv::groundLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<int>>("gapsAfter");

    QTest::newRow("header, K notation") << QByteArray("桩号,地面高程\nK0+000,99.5\nK0+050,100.25\n") << 2 << QString() << QList<int>{};
    QTest::newRow("tabs, no header") << QByteArray("0\t99.5\n50\t100.25\n75\t101\n") << 3 << QString() << QList<int>{};
    QTest::newRow("a point given twice, the repeat dropped")
        << QByteArray("0,1\n50,2\n50.000,2.0\n") << 2 << QString() << QList<int>{};
    QTest::newRow("one chainage, two elevations") << QByteArray("0,1\n\n50,2\n50,3\n")
        << 0 << QStringLiteral("第 4 行：桩号 K0+050.000 在第 3 行的地面高程是 2.000，这里是 3.000") << QList<int>{};
    QTest::newRow("going back") << QByteArray("0,1\n\n50,2\n40,3\n") << 0
                                << QStringLiteral("第 4 行：桩号 K0+040.000 小于上一点（第 3 行）的 K0+050.000") << QList<int>{};
    QTest::newRow("beyond the elevation bound") << QByteArray("0,1\n50,100001\n") << 0
                                                << QStringLiteral("第 2 行：高程的绝对值超过 100 km 的上限") << QList<int>{};
    QTest::newRow("third column") << QByteArray("0,1,7\n") << 0 << QStringLiteral("第 1 行：第 3 列“7”是多余的") << QList<int>{};
    QTest::newRow("empty") << QByteArray("\r\n") << 0 << QStringLiteral("文件中没有地面线数据") << QList<int>{};
    // A station with its elevation left empty: no ground from the point
    // before it to the point after it.
    QTest::newRow("a gap") << QByteArray("0,1\n50,2\nK0+075,\n100,3\n120,4\n") << 4 << QString() << QList<int>{1};
    QTest::newRow("empty in a row are one gap; at the ends nothing")
        << QByteArray("0,\n10,1\n20,\n30,\n40,2\n50,\n60,\n") << 2 << QString() << QList<int>{0};
    QTest::newRow("two gaps") << QByteArray("0,1\n5,\n10,2\n20,3\n25,\n30,4\n") << 4 << QString()
                              << QList<int>{0, 2};
    QTest::newRow("every elevation empty") << QByteArray("0,\n50,\n") << 0
                                           << QStringLiteral("文件中没有地面线数据：每行的地面高程都是空的")
                                           << QList<int>{};
    QTest::newRow("a gap at a point's station") << QByteArray("0,1\n50,2\n50,\n") << 0
                                                << QStringLiteral("第 3 行：桩号 K0+050.000 在第 2 行也出现")
                                                << QList<int>{};
    QTest::newRow("a gap's station going back") << QByteArray("0,1\n50,2\n40,\n") << 0
                                                << QStringLiteral("第 3 行：桩号 K0+040.000 小于上一点（第 2 行）")
                                                << QList<int>{};
}

void TestAlignmentCsv::groundLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, points);
    QFETCH(QString, error);
    QFETCH(QList<int>, gapsAfter);
    const GroundCsvResult read = readGroundCsv(bytes);
    QCOMPARE(int(read.ground.points().size()), points);
    QList<int> gaps;
    for (std::size_t i : read.ground.gapsAfter())
        gaps << int(i);
    QCOMPARE(gaps, gapsAfter);
    if (error.isEmpty())
        QCOMPARE(read.errors, QStringList());
    else
        QVERIFY2(!read.errors.isEmpty() && read.errors.first().startsWith(error), qPrintable(read.errors.join('|')));
}

void TestAlignmentCsv::mangledFilesLoadAllOrNothing()
{
    // Random damage to a good file: the reader never crashes, and it gives
    // either points and no errors or errors and no points.
    const QByteArray good("桩号,高程,半径\r\n0,100,0\r\n\"K5+030.5\",427.68,2000\r\n6000;390;0\r\n");
    QRandomGenerator random(20240607);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        for (int k = random.bounded(1, 6); k > 0; --k)
            bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        const AlignmentCsvResult read = readAlignmentCsv(bytes);
        QVERIFY(read.errors.isEmpty() != read.points.empty());
    }
}

QTEST_GUILESS_MAIN(TestAlignmentCsv)
#include "tst_alignment_csv.moc"
