#include <QStringEncoder>
#include <QTest>

#include "calc/limits.h"
#include "files/route_feature_csv.h"

using namespace talvenor;

Q_DECLARE_METATYPE(RouteFeatures)

namespace {

RouteFeature feature(RouteFeatureType type, double station, std::optional<double> min, std::optional<double> max,
                     std::string name = {}, std::optional<double> end = std::nullopt, std::string note = {})
{
    RouteFeature f;
    f.type = type;
    f.station = station;
    f.minElevation = min;
    f.maxElevation = max;
    f.name = std::move(name);
    f.endStation = end;
    f.note = std::move(note);
    return f;
}

QString describe(const RouteFeatures& features)
{
    QStringList lines;
    for (const RouteFeature& f : features) {
        auto number = [](const std::optional<double>& v) { return v ? QString::number(*v, 'g', 17) : QStringLiteral("-"); };
        lines << QStringLiteral("%1 %2..%3 [%4, %5] %6 | %7")
                     .arg(QString::fromUtf8(routeFeatureTypeText(f.type).data(), qsizetype(routeFeatureTypeText(f.type).size())))
                     .arg(f.station, 0, 'g', 17)
                     .arg(number(f.endStation), number(f.minElevation), number(f.maxElevation),
                          QString::fromStdString(f.name), QString::fromStdString(f.note))
                 + (f.fixed ? QStringLiteral(" 固定") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class TestRouteFeatureCsv : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refusesWithTheLine_data();
    void refusesWithTheLine();
    void writesWhatReadsBackExactly();
};

void TestRouteFeatureCsv::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RouteFeatures>("expected");
    using T = RouteFeatureType;
    const auto none = std::nullopt;

    const RouteFeatures two{feature(T::Control, 1200, 152.5, none, "一号控制点"),
                            feature(T::Control, 3450.25, none, 180.75, "高压线")};
    QTest::newRow("the four columns") << QByteArray("桩号,最低高程,最高高程,名称\n1200,152.5,,一号控制点\n"
                                                    "K3+450.25,,180.75,高压线\n")
                                      << two;
    QTest::newRow("no header: the seven in order")
        << QByteArray("1200,152.5,,一号控制点\n3450.25,,180.75,高压线,控制点,,\n") << two;
    QTest::newRow("every column, another order, BOM, CR LF")
        << QByteArray("\xEF\xBB\xBF" "类型,名称,桩号,终点桩号,最低高程,最高高程,说明\r\n"
                      "桥梁,跨河大桥,K5+100,K5+340,168.2,,3-40 m 预应力混凝土 T 梁\r\n"
                      "涵洞,,5620,,171,,\"1-4×2 m 盖板涵，斜交 30°\"\r\n")
        << RouteFeatures{feature(T::Bridge, 5100, 168.2, none, "跨河大桥", 5340.0, "3-40 m 预应力混凝土 T 梁"),
                         feature(T::Culvert, 5620, 171, none, "", none, "1-4×2 m 盖板涵，斜交 30°")};
    // A full-width comma in a text is punctuation where the file separates
    // with ASCII commas, a separator where the header separates with them.
    QTest::newRow("full-width comma in a note")
        << QByteArray("桩号,最低高程,最高高程,名称,类型,终点桩号,说明\n800,,,BM3,水准点,,国家三等，高程 95.2\n")
        << RouteFeatures{feature(T::Benchmark, 800, none, none, "BM3", none, "国家三等，高程 95.2")};
    QTest::newRow("full-width commas as separators")
        << QByteArray("桩号，最低高程，最高高程，名称\n1200，152.5，，一号控制点\n")
        << RouteFeatures{feature(T::Control, 1200, 152.5, none, "一号控制点")};
    QTest::newRow("tabs pasted from a spreadsheet")
        << QByteArray("桩号\t最低高程\t最高高程\t名称\t类型\n2000\t120\t125.5\t交叉道路净空\t交叉道路\n")
        << RouteFeatures{feature(T::Crossing, 2000, 120, 125.5, "交叉道路净空")};
    QTest::newRow("a note of two lines, as a spreadsheet writes it")
        << QByteArray("类型,名称,桩号,终点桩号,最低高程,最高高程,说明\r\n"
                      "涵洞,\"一号\n涵洞\",5620,,171,,\"1-4×2 m 盖板涵\n斜交 30°\"\r\n"
                      "桥梁,跨河大桥,K5+100,K5+340,168.2,,\r\n")
        << RouteFeatures{feature(T::Culvert, 5620, 171, none, "一号\n涵洞", none, "1-4×2 m 盖板涵\n斜交 30°"),
                         feature(T::Bridge, 5100, 168.2, none, "跨河大桥", 5340.0)};
    RouteFeatures fixed{feature(T::Bridge, 1200, 152.5, none, "桥面"), feature(T::Control, 1300, 150, none, "")};
    fixed[0].fixed = true;
    QTest::newRow("固定: 是 fixed, 否 or nothing not")
        << QByteArray("桩号,最低高程,名称,类型,固定\n1200,152.5,桥面,桥梁,是\n1300,150,,,否\n") << fixed;
    QTest::newRow("no header: 固定 the eighth") << QByteArray("1200,152.5,,桥面,桥梁,,,是\n1300,150,,,,,,\n") << fixed;
    QTest::newRow("a header with nothing under it") << QByteArray("桩号,最低高程,最高高程,名称\n") << RouteFeatures{};

    QStringEncoder gb18030("GB18030");
    QTest::newRow("GB18030") << QByteArray(gb18030.encode(QStringLiteral("桩号,最低高程,最高高程,名称,类型\r\n"
                                                                         "700,,,通道一,通道\r\n")))
                             << RouteFeatures{feature(T::Underpass, 700, none, none, "通道一")};
}

void TestRouteFeatureCsv::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(RouteFeatures, expected);
    const RouteFeatureCsvResult read = readRouteFeatureCsv(bytes);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(describe(read.features), describe(expected));
    QVERIFY(read.features == expected);
}

void TestRouteFeatureCsv::refusesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");
    const QByteArray header = "桩号,最低高程,最高高程,名称,类型,终点桩号,说明\n";

    QTest::newRow("every bad line, each named")
        << header + "1200,abc,,A\n,100,,B\n1300,,,C,隧道\n1400,,,D,,K1+300\n1500,101,100,E\n"
        << QStringList{QStringLiteral("第 2 行：最低高程“abc”不是数字"), QStringLiteral("第 3 行：缺少桩号"),
                       QStringLiteral("第 4 行：类型“隧道”应为控制点、桥梁、涵洞、通道、交叉道路、水准点、其他之一"),
                       QStringLiteral("第 5 行：终点桩号 K1+300.000 须大于桩号 K1+400.000"),
                       QStringLiteral("第 6 行：最低高程 101.000 大于最高高程 100.000")};
    QTest::newRow("a station that is not one") << header + "K1-200,100,,A\n"
                                               << QStringList{QStringLiteral("第 2 行：桩号“K1-200”不是里程（米数或 K 桩号）")};
    QTest::newRow("an unknown column") << QByteArray("桩号,最低标高,名称\n1200,100,A\n")
                                       << QStringList{QStringLiteral("第 1 行：不认识的列名“最低标高”，列名应为桩号、最低高程、"
                                                                     "最高高程、名称、类型、终点桩号、说明、固定")};
    QTest::newRow("no station column") << QByteArray("名称,最低高程\n")
                                       << QStringList{QStringLiteral("第 1 行：表头中没有“桩号”列")};
    QTest::newRow("a field past the header's columns")
        << QByteArray("桩号,名称\n1200,A,多余\n") << QStringList{QStringLiteral("第 2 行：第 3 列“多余”是多余的，表头只有 2 列")};
    QTest::newRow("a quote left open") << header + "1200,,,\"A\n" << QStringList{QStringLiteral("第 2 行：引号没有闭合")};
    QTest::newRow("a quote left open, the lines after it read")
        << header + "1200,,,\"A\n1300,abc,,C\n"
        << QStringList{QStringLiteral("第 2 行：引号没有闭合"), QStringLiteral("第 3 行：最低高程“abc”不是数字")};
    QTest::newRow("lines numbered on after a name of two lines")
        << header + "1200,,,\"A\nB\",隧道\n1300,abc,,C\n"
        << QStringList{QStringLiteral("第 2 行：类型“隧道”应为控制点、桥梁、涵洞、通道、交叉道路、水准点、其他之一"),
                       QStringLiteral("第 4 行：最低高程“abc”不是数字")};
    QTest::newRow("固定 neither 是 nor 否")
        << QByteArray("桩号,最低高程,固定\n1200,100,Y\n") << QStringList{QStringLiteral("第 2 行：固定“Y”应为“是”或“否”，或留空")};
    QTest::newRow("fixed without a level")
        << QByteArray("桩号,名称,固定\n1200,A,是\n")
        << QStringList{QStringLiteral("第 2 行：固定的控制点须有最低高程或最高高程：自动拉坡从该高程通过")};
    QTest::newRow("empty") << QByteArray("\n \n") << QStringList{QStringLiteral("文件是空的，没有控制点与构造物数据")};

    QByteArray overTheBound = header;
    for (std::size_t k = 0; k <= kMaxRouteFeatures; ++k)
        overTheBound += QByteArray::number(qulonglong(k)) + ",100,,A\n";
    QTest::newRow("one feature over the bound, nothing kept")
        << overTheBound
        << QStringList{QStringLiteral("第 %1 行：控制点与构造物超过 50000 处的上限，未读取").arg(kMaxRouteFeatures + 2)};
}

void TestRouteFeatureCsv::refusesWithTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    const RouteFeatureCsvResult read = readRouteFeatureCsv(bytes);
    QCOMPARE(read.errors, errors);
    QVERIFY(read.features.empty());
}

void TestRouteFeatureCsv::writesWhatReadsBackExactly()
{
    using T = RouteFeatureType;
    const RouteFeatures features{
        feature(T::Bridge, 5100.125, 168.2, 1000.0 / 3, "跨河大桥, 左幅", 5340.5, "3-40 m T 梁; \"预制\""),
        feature(T::Other, 0.1, std::nullopt, std::nullopt, "", std::nullopt, "K0+000 处"),
        feature(T::Culvert, 5620, -2.5e-7, std::nullopt, "涵\t洞", std::nullopt, "1-4×2 m 盖板涵，斜交 30°"),
    };
    const QByteArray bytes = writeRouteFeatureCsv(features);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "桩号,最低高程,最高高程,名称,类型,终点桩号,说明\r\n"));
    QVERIFY(bytes.contains("5100.125,168.2,333.3333333333333,\"跨河大桥, 左幅\",桥梁,5340.5,\"3-40 m T 梁; \"\"预制\"\"\"\r\n"));
    const RouteFeatureCsvResult back = readRouteFeatureCsv(bytes);
    QCOMPARE(back.errors, QStringList());
    QCOMPARE(describe(back.features), describe(features));
    QVERIFY(back.features == features);
    // With a fixed feature the 固定 column is written, 是 where fixed.
    RouteFeatures withFixed = features;
    withFixed[0].fixed = true;
    const QByteArray fixedBytes = writeRouteFeatureCsv(withFixed);
    QVERIFY(fixedBytes.startsWith("\xEF\xBB\xBF" "桩号,最低高程,最高高程,名称,类型,终点桩号,说明,固定\r\n"));
    QVERIFY(fixedBytes.contains("\"3-40 m T 梁; \"\"预制\"\"\",是\r\n"));
    QVERIFY(fixedBytes.contains("K0+000 处,\r\n"));
    const RouteFeatureCsvResult fixedBack = readRouteFeatureCsv(fixedBytes);
    QCOMPARE(fixedBack.errors, QStringList());
    QCOMPARE(describe(fixedBack.features), describe(withFixed));
    const RouteFeatureCsvResult empty = readRouteFeatureCsv(writeRouteFeatureCsv({}));
    QCOMPARE(empty.errors, QStringList());
    QVERIFY(empty.features.empty());

    // A text of several lines is written in quotes, line breaks and all, and
    // reads back as it was.
    const RouteFeatures twoLines{feature(T::Other, 10, std::nullopt, std::nullopt, "甲\n乙", std::nullopt, "一\r\n二")};
    const QByteArray written = writeRouteFeatureCsv(twoLines);
    QVERIFY(written.contains("\"甲\n乙\""));
    const RouteFeatureCsvResult back2 = readRouteFeatureCsv(written);
    QCOMPARE(back2.errors, QStringList());
    QVERIFY(back2.features == twoLines);
}

QTEST_GUILESS_MAIN(TestRouteFeatureCsv)
#include "tst_route_feature_csv.moc"
