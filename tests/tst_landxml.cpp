#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <random>

#include "calc/limits.h"
#include "files/alignment_csv.h"
#include "files/landxml.h"
#include "support/alignments.h"

using namespace talvenor;

using Points = std::vector<AlignmentPoint>;
Q_DECLARE_METATYPE(Points)

namespace {

QByteArray landXml(const QByteArray& units, const QByteArray& profile)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\">\n"
           + units + "\n<Alignments><Alignment name=\"A1\" length=\"1000\" staStart=\"0\">\n" + profile
           + "\n</Alignment></Alignments>\n</LandXML>\n";
}

const QByteArray kMetres = "<Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\"/></Units>";

// Crest at 500 m: +2 % then -2 %, so a ParaCurve of length 200 is R = 5000.
const QByteArray kCrest = "<Profile name=\"P\"><ProfAlign name=\"design\">\n"
                          "<PVI>0 100</PVI>\n<ParaCurve length=\"200\">500 110</ParaCurve>\n<PVI>1000 100</PVI>\n"
                          "</ProfAlign></Profile>";

// Each value of `a` within `tolerance` of `b`'s, or within `tolerance`
// times its size when `relative`.
bool near(const Points& a, const Points& b, double tolerance, bool relative = false)
{
    auto close = [&](double x, double y) {
        return std::abs(x - y) <= tolerance * (relative ? std::max(1.0, std::abs(y)) : 1.0);
    };
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!close(a[k].chainage, b[k].chainage) || !close(a[k].elevation, b[k].elevation) ||
            !close(a[k].radius, b[k].radius))
            return false;
    return true;
}

}  // namespace

class TestLandXml : public QObject {
    Q_OBJECT

private slots:
    void imports_data();
    void imports();
    void groundLineFromProfSurf();
    void refuses_data();
    void refuses();
    void groundLineLeftOut_data();
    void groundLineLeftOut();
    void bounds_data();
    void bounds();
    void remarksTravelAsDesc();
    void writesUnitsAndCurves();
    void writesNumbersAsShown_data();
    void writesNumbersAsShown();
    void readsTheRadiusMeant_data();
    void readsTheRadiusMeant();
    void roundTripThroughCsv();
};

void TestLandXml::imports_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Points>("expected");
    const Points crest{{0, 100, 0}, {500, 110, 5000}, {1000, 100, 0}};

    QTest::newRow("PVI and ParaCurve") << landXml(kMetres, kCrest) << QString() << crest;
    QTest::newRow("no Units: metres") << landXml({}, kCrest) << QString() << crest;
    QTest::newRow("CircCurve, sign of the radius ignored")
        << landXml(kMetres, "<Profile><ProfAlign name=\"c\"><PVI>0 100</PVI>"
                            "<CircCurve length=\"1\" radius=\"-3000\"> 500\n 110 </CircCurve><PVI>1000 100</PVI>"
                            "</ProfAlign></Profile>")
        << QString() << Points{{0, 100, 0}, {500, 110, 3000}, {1000, 100, 0}};
    QTest::newRow("feet") << landXml("<Units><Imperial linearUnit=\"foot\"/></Units>", kCrest) << QString()
                          << Points{{0, 30.48, 0}, {152.4, 33.528, 5000 * 0.3048}, {304.8, 30.48, 0}};
    QTest::newRow("US survey feet") << landXml("<Units><Imperial linearUnit=\"USSurveyFoot\"/></Units>", kCrest)
                                    << QString()
                                    << Points{{0, 100 * 1200.0 / 3937, 0},
                                              {500 * 1200.0 / 3937, 110 * 1200.0 / 3937, 5000 * 1200.0 / 3937},
                                              {1000 * 1200.0 / 3937, 100 * 1200.0 / 3937, 0}};
    QTest::newRow("millimetres") << landXml("<Units><Metric linearUnit=\"millimeter\"/></Units>", kCrest) << QString()
                                 << Points{{0, 0.1, 0}, {0.5, 0.11, 5}, {1, 0.1, 0}};
    QTest::newRow("kilometres, Units after the alignments")
        << QByteArray("<LandXML><Alignments><Alignment name=\"a\">" + kCrest
                      + "</Alignment></Alignments><Units><Metric linearUnit=\"kilometer\"/></Units></LandXML>")
        << QString() << Points{{0, 100000, 0}, {500000, 110000, 5000000}, {1000000, 100000, 0}};
    QTest::newRow("the named ProfAlign")
        << landXml(kMetres, "<Profile><ProfAlign name=\"existing\"><PVI>0 1</PVI><PVI>9 2</PVI></ProfAlign>"
                            "<ProfAlign name=\"design\"><PVI>0 100</PVI><ParaCurve length=\"0\">500 110</ParaCurve>"
                            "<PVI>1000 100</PVI></ProfAlign></Profile>")
        << QStringLiteral("design") << Points{{0, 100, 0}, {500, 110, 0}, {1000, 100, 0}};
}

void TestLandXml::imports()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, name);
    QFETCH(Points, expected);
    const LandXmlResult read = readLandXml(xml, name);
    QCOMPARE(read.errors, QStringList());
    QVERIFY(near(read.points, expected, 1e-12, true));
}

void TestLandXml::groundLineFromProfSurf()
{
    // The first ProfSurf of the Profile that holds the ProfAlign, before or after it.
    // A CAD suite's export repeats the last point: the repeat is dropped.
    const QByteArray xml = landXml(kMetres, "<Profile><ProfSurf name=\"EG\"><PntList2D>0 98 250.5 99.25\n"
                                            "  1000 97 1000 97</PntList2D></ProfSurf>"
                                            "<ProfSurf name=\"other\"><PntList2D>0 1 1 1</PntList2D></ProfSurf>"
                                            + kCrest.mid(kCrest.indexOf("<ProfAlign"), kCrest.indexOf("</Profile>") - kCrest.indexOf("<ProfAlign"))
                                            + "</Profile>");
    const LandXmlResult read = readLandXml(xml);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points.size(), size_t(3));
    QCOMPARE(read.ground.points(), (std::vector<GroundPoint>{{0, 98}, {250.5, 99.25}, {1000, 97}}));
}

void TestLandXml::refuses_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    QTest::newRow("UnsymParaCurve")
        << landXml(kMetres, "<Profile><ProfAlign name=\"u\"><PVI>0 100</PVI>\n"
                            "<UnsymParaCurve lengthIn=\"50\" lengthOut=\"80\">500 110</UnsymParaCurve>"
                            "<PVI>1000 100</PVI></ProfAlign></Profile>")
        << QString() << QStringLiteral("第 6 行 <UnsymParaCurve>：不支持不对称竖曲线");
    QTest::newRow("truncated") << landXml(kMetres, kCrest).left(300) << QString() << QStringLiteral("文件不完整");
    QTest::newRow("not well-formed") << QByteArray("<LandXML><Units></LandXML>") << QString()
                                     << QStringLiteral("第 1 行：开始标签与结束标签不匹配");
    QTest::newRow("DOCTYPE with entities")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
                      "<LandXML>&b;</LandXML>")
        << QString() << QStringLiteral("文件含有文档类型定义（DOCTYPE）");
    QTest::newRow("DOCTYPE over several lines, named where it begins")
        << QByteArray("<?xml version=\"1.0\"?>\n\n  <!DOCTYPE LandXML [\n<!ENTITY a \"x\">\n]>\n<LandXML/>\n") << QString()
        << QStringLiteral("第 3 行：文件含有文档类型定义（DOCTYPE），出于安全不予读取");
    QTest::newRow("undeclared entity") << QByteArray("<LandXML>&a;</LandXML>") << QString()
                                       << QStringLiteral("第 1 行：引用了未声明的实体“&a;”");
    QTest::newRow("unknown unit") << landXml("<Units><Imperial linearUnit=\"furlong\"/></Units>", kCrest) << QString()
                                  << QStringLiteral("第 3 行 <Imperial>：不支持的长度单位“furlong”");
    QTest::newRow("PVI content") << landXml(kMetres, "<Profile><ProfAlign name=\"a\"><PVI>0 100</PVI>\n<PVI>500</PVI>"
                                                     "<PVI>1000 x</PVI></ProfAlign></Profile>")
                                 << QString() << QStringLiteral("第 6 行 <PVI>：内容“500”不是“桩号 高程”两个数");
    QTest::newRow("ParaCurve without length")
        << landXml(kMetres, "<Profile><ProfAlign name=\"a\"><PVI>0 100</PVI><ParaCurve>500 110</ParaCurve>"
                            "<PVI>1000 100</PVI></ProfAlign></Profile>")
        << QString() << QStringLiteral("第 5 行 <ParaCurve>：缺少 length 属性");
    QTest::newRow("curve at the start")
        << landXml(kMetres, "<Profile><ProfAlign name=\"a\"><ParaCurve length=\"20\">0 100</ParaCurve>"
                            "<PVI>1000 100</PVI></ProfAlign></Profile>")
        << QString() << QStringLiteral("第 5 行 <ParaCurve>：纵断面的起点和终点不能设竖曲线");
    QTest::newRow("no ProfAlign") << landXml(kMetres, {}) << QString() << QStringLiteral("文件中没有纵断面设计线");
    QTest::newRow("named ProfAlign missing") << landXml(kMetres, kCrest) << QStringLiteral("其他")
                                             << QStringLiteral("文件中没有名为“其他”的纵断面设计线");
    QTest::newRow("other root") << QByteArray("<svg/>") << QString() << QStringLiteral("第 1 行：根元素是 <svg>");
    QTest::newRow("empty") << QByteArray() << QString() << QStringLiteral("第 1 行：文件不完整");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << QString()
                            << QStringLiteral("第 1 行：文字的编码有误");
}

void TestLandXml::refuses()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, name);
    QFETCH(QString, error);
    const LandXmlResult read = readLandXml(xml, name);
    QVERIFY(read.points.empty());
    QVERIFY(read.ground.empty());
    QVERIFY2(!read.errors.isEmpty() && read.errors.first().contains(error), qPrintable(read.errors.join('|')));
}

// A ground line that cannot be read is left out with its reason; the
// profile loads all the same.
void TestLandXml::groundLineLeftOut_data()
{
    QTest::addColumn<QByteArray>("pointList");
    QTest::addColumn<QString>("error");
    QTest::newRow("going back") << QByteArray("<PntList2D>0 1 5 1 4 1</PntList2D>")
                                << QStringLiteral("第 5 行 <PntList2D>：第 3 对的桩号 4 小于前一对的 5");
    QTest::newRow("one chainage, two elevations")
        << QByteArray("<PntList2D>0 1 5 1\n5 2</PntList2D>")
        << QStringLiteral("第 5 行 <PntList2D>：第 3 对与前一对桩号同为 5，地面高程却不同（1 与 2）");
    QTest::newRow("a word among the numbers") << QByteArray("<PntList2D>0 1 5 x</PntList2D>")
                                              << QStringLiteral("第 5 行 <PntList2D>：“x”不是数字");
    QTest::newRow("odd count") << QByteArray("<PntList2D>0 1 5</PntList2D>")
                               << QStringLiteral("第 5 行 <PntList2D>：数的个数不是偶数");
    QTest::newRow("an element inside") << QByteArray("<PntList2D>0 1 <b/>5 1</PntList2D>")
                                       << QStringLiteral("第 5 行 <PntList2D>：其中不应有子元素");
    QTest::newRow("beyond the chainage bound") << QByteArray("<PntList2D>0 1 20000000 1</PntList2D>")
                                               << QStringLiteral("<ProfSurf>：地面点（20000000, 1）里程的绝对值超过 10000 km 的上限");
}

void TestLandXml::groundLineLeftOut()
{
    QFETCH(QByteArray, pointList);
    QFETCH(QString, error);
    const LandXmlResult read = readLandXml(landXml(kMetres, "<Profile><ProfSurf>" + pointList + "</ProfSurf>" + kCrest.mid(18)));
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points.size(), size_t(3));
    QVERIFY(read.ground.empty());
    QVERIFY2(!read.groundErrors.isEmpty() && read.groundErrors.first().startsWith(error),
             qPrintable(read.groundErrors.join('|')));
}

// The bounds on what a file may hold: at the bound it reads, one over is
// refused, naming the bound.
void TestLandXml::bounds_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");
    const QByteArray alignment = kCrest.mid(18);
    // LandXML is the first level; the nested elements stand beside the profile.
    auto nested = [&](int levels) {
        return landXml(kMetres, "<Profile>" + QByteArray("<x>").repeated(levels - 1) + QByteArray("</x>").repeated(levels - 1)
                                    + alignment);
    };
    auto pvis = [](int count) {
        QByteArray points;
        for (int k = 0; k < count; ++k)
            points += "<PVI>" + QByteArray::number(k) + " 100</PVI>\n";
        return landXml(kMetres, "<Profile><ProfAlign name=\"many\">\n" + points + "</ProfAlign></Profile>");
    };
    auto groundPoints = [&](int count) {
        QByteArray list;
        list.reserve(qsizetype(count) * 12);
        for (int k = 0; k < count; ++k)
            list += QByteArray::number(k) + " 1 ";
        return landXml(kMetres, "<Profile><ProfSurf><PntList2D>" + list + "</PntList2D></ProfSurf>" + alignment);
    };
    // <Profile> stands at the fourth level, so the first <x> at the fifth.
    QTest::newRow("nesting at the bound") << nested(kMaxXmlDepth - 3) << QString();
    QTest::newRow("nesting one over") << nested(kMaxXmlDepth - 2)
                                      << QStringLiteral("第 5 行：XML 元素嵌套超过 64 层的上限，不予读取");
    const int most = int(kMaxAlignmentPoints);
    QTest::newRow("points at the bound") << pvis(most) << QString();
    QTest::newRow("points one over") << pvis(most + 1)
                                     << QStringLiteral("第 %1 行：变坡点超过 100000 个的上限，未读取").arg(most + 6);
    const int mostGround = int(kMaxGroundPoints);
    QTest::newRow("ground points at the bound") << groundPoints(mostGround) << QString();
    QTest::newRow("ground points one over") << groundPoints(mostGround + 1)
                                            << QStringLiteral("第 5 行 <PntList2D>：地面线超过 2000000 个点的上限");
}

void TestLandXml::bounds()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    const LandXmlResult read = readLandXml(xml);
    const QStringList all = read.errors + read.groundErrors;
    if (error.isEmpty()) {
        QCOMPARE(all, QStringList());
        QVERIFY(!read.points.empty());
    } else {
        QVERIFY2(!all.isEmpty() && all.first().startsWith(error), qPrintable(all.join('|')));
    }
}

void TestLandXml::remarksTravelAsDesc()
{
    Points points{{0, 100, 0}, {500, 110, 5000, "跨线桥 <净空 5.5 m> & \"引道\""}, {1000, 100, 0, "终点"}};
    const QByteArray xml = writeLandXml(buildValid(points), QStringLiteral("r"));
    QVERIFY2(xml.contains("desc=\"终点\">1000 100</PVI>"), xml.constData());
    const LandXmlResult read = readLandXml(xml);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points[1].remark, points[1].remark);
    QCOMPARE(read.points[2].remark, points[2].remark);
    QCOMPARE(read.points[0].remark, std::string());
}

void TestLandXml::writesUnitsAndCurves()
{
    auto built = VerticalAlignment::build({{0, 100, 0}, {500, 110, 5000}, {700, 111, 0}, {1000, 100, 0}});
    const QByteArray xml = writeLandXml(std::get<VerticalAlignment>(built), QStringLiteral("主线"));
    QVERIFY(xml.contains("<Metric areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\""));
    QVERIFY(xml.contains("<Alignment name=\"主线\" length=\"1000\" staStart=\"0\">"));
    QVERIFY(xml.contains("<PVI>0 100</PVI>"));
    QVERIFY(xml.contains("<ParaCurve length=\"75\">500 110</ParaCurve>"));  // |0.005 - 0.02| * 5000
    QVERIFY(xml.contains("<PVI>700 111</PVI>"));
    const LandXmlResult read = readLandXml(xml);
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.profileName, QStringLiteral("主线"));
}

// No binary noise and at most six decimals: lengths are the exact decimals
// of the typed values, rounded; equal grades are a plain PVI.
void TestLandXml::writesNumbersAsShown_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QByteArray>("written");
    // 2.1 % then -1.4 %, R 8000: 0.035 × 8000 is 280, which doubles make 279.9999999999997.
    QTest::newRow("a whole length") << Points{{3200, 152.4, 0}, {3720, 163.32, 8000}, {4310, 155.06, 0}}
                                    << QByteArray("<ParaCurve length=\"280\">3720 163.32</ParaCurve>");
    // A change of 1/30 at R 8000: 266.666... m.
    QTest::newRow("six decimals") << Points{{0, 100, 0}, {300, 110, 8000}, {600, 110, 0}}
                                  << QByteArray("<ParaCurve length=\"266.666667\">300 110</ParaCurve>");
    QTest::newRow("a typed value with more decimals")
        << Points{{0, 100.1234567, 0}, {300, 110, 0}} << QByteArray("<PVI>0 100.123457</PVI>");
    // 100.1, 101.2, 102.3 every 110 m: one grade, however the doubles fall.
    QTest::newRow("equal grades") << Points{{0, 100.1, 0}, {110, 101.2, 8000}, {220, 102.3, 0}}
                                  << QByteArray("<PVI>110 101.2</PVI>");
}

void TestLandXml::writesNumbersAsShown()
{
    QFETCH(Points, points);
    QFETCH(QByteArray, written);
    const QByteArray xml = writeLandXml(buildValid(points), QStringLiteral("a"));
    QVERIFY2(xml.contains(written), xml.constData());
    QVERIFY(!xml.contains("99999") && !xml.contains("00001\""));
}

// A length rounded to some decimals stands for the radii whose lengths round
// to it: the one read has the fewest digits.
void TestLandXml::readsTheRadiusMeant_data()
{
    QTest::addColumn<QByteArray>("points");
    QTest::addColumn<double>("radius");
    // +2.1 % then -1.4 % through K1+000: R = L / 0.035.
    auto curve = [](const QByteArray& length) {
        return "<PVI>0 100</PVI><ParaCurve length=\"" + length + "\">1000 121</ParaCurve><PVI>2000 107</PVI>";
    };
    QTest::newRow("binary noise") << curve("279.9999999999997") << 8000.0;
    QTest::newRow("a radius with decimals") << curve("280.0175") << 8000.5;
    QTest::newRow("a radius that is what it is") << curve("280.000014") << 280.000014 / 0.035;
    // 1/30 then level: 8000 / 30 written with six decimals gives back 8000.00001.
    QTest::newRow("six decimals of a length")
        << QByteArray("<PVI>0 100</PVI><ParaCurve length=\"266.666667\">300 110</ParaCurve><PVI>600 110</PVI>")
        << 8000.0;
}

void TestLandXml::readsTheRadiusMeant()
{
    QFETCH(QByteArray, points);
    QFETCH(double, radius);
    const LandXmlResult read =
        readLandXml(landXml(kMetres, "<Profile><ProfAlign name=\"a\">" + points + "</ProfAlign></Profile>"));
    QCOMPARE(read.errors, QStringList());
    QCOMPARE(read.points.size(), std::size_t(3));
    QVERIFY2(read.points[1].radius == radius, qPrintable(QString::number(read.points[1].radius, 'g', 17)));
}

void TestLandXml::roundTripThroughCsv()
{
    // Seeded random alignments typed to the millimetre whose curves fit
    // between their neighbours: CSV -> LandXML -> CSV keeps every point as
    // typed, radii included, although lengths are written with six decimals.
    // Typing moves grades a little: a radius is kept to what still fits, and
    // an alignment whose touching curves now overlap is left out. Grade
    // changes under 0.5 % take no curve: a length written with six decimals
    // tells the radius only to 5e-7 m over the change (a tenth of a
    // millimetre at 0.5 %), and the generator's nearly equal grades would
    // leave it open by metres.
    std::mt19937_64 random(7);
    const auto typed = [](double metres) { return std::round(metres * 1000) / 1000; };
    int checked = 0;
    for (int round = 0; round < 60; ++round) {
        Points points = randomAlignmentPoints(random);
        for (AlignmentPoint& p : points) {
            p.chainage = typed(p.chainage);
            p.elevation = typed(p.elevation);
        }
        for (std::size_t k = 1; k + 1 < points.size(); ++k) {
            const AlignmentPoint &a = points[k - 1], &b = points[k], &c = points[k + 1];
            const double change = std::abs((c.elevation - b.elevation) / (c.chainage - b.chainage)
                                           - (b.elevation - a.elevation) / (b.chainage - a.chainage));
            const double room = 0.9 * std::min(b.chainage - a.chainage, c.chainage - b.chainage);
            points[k].radius = change < 0.005 ? 0 : std::min(points[k].radius, std::floor(room / change));
        }
        const AlignmentCsvResult csv = readAlignmentCsv(writeAlignmentCsv(points));
        QCOMPARE(csv.errors, QStringList());
        auto built = VerticalAlignment::build(csv.points);
        if (!std::holds_alternative<VerticalAlignment>(built))
            continue;
        ++checked;
        const LandXmlResult xml = readLandXml(writeLandXml(std::get<VerticalAlignment>(built), QStringLiteral("r")));
        QCOMPARE(xml.errors, QStringList());
        const AlignmentCsvResult back = readAlignmentCsv(writeAlignmentCsv(xml.points));
        QCOMPARE(back.errors, QStringList());
        QVERIFY2(near(back.points, points, 0), qPrintable(QString::number(round)));
    }
    QVERIFY(checked >= 50);
}

QTEST_GUILESS_MAIN(TestLandXml)
#include "tst_landxml.moc"
