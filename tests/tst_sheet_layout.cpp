// The profile sheet's composition measured on what it draws: frame, title
// block, bands, station-to-paper mapping at each scale, datum steps, texts at
// their stations and the sheet count of a long profile. The figures compared
// against are worked out by hand in the comments.
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "calc/sheet/paper_clip.h"
#include "calc/sheet/sheet_set.h"
#include "calc/sheet/sheet_text.h"
#include "calc/station_text.h"
#include "support/profile_samples.h"
#include "support/recording_sink.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::SheetPaper)

namespace {

constexpr double kTolerance = 1e-6;  // mm

// The first chainage is drawn at the frame's left edge (25 mm binding
// margin) + 24 mm of band titles + 4 mm.
constexpr double kDataLeft = 53;

VerticalAlignment straight(double from, double to, double startElevation, double grade)
{
    return buildValid({{from, startElevation, 0}, {to, startElevation + grade * (to - from), 0}});
}

// The crest sample (1.1 km) on one A1 sheet.
SheetSettings onA1()
{
    SheetSettings settings;
    settings.paper = SheetPaper::A1;
    return settings;
}

RecordingSink drawn(const SheetSet& sheets)
{
    RecordingSink sink;
    sheets.drawAll(sink);
    return sink;
}

// The texts of a sheet whose anchor lies inside a band's box.
std::vector<SheetText> textsIn(const RecordedSheet& sheet, const SheetBox& box)
{
    std::vector<SheetText> found;
    for (const SheetText& t : sheet.texts)
        if (t.at.x >= box.left && t.at.x <= box.right && t.at.y >= box.bottom && t.at.y <= box.top)
            found.push_back(t);
    return found;
}

const SheetText* textReading(const std::vector<SheetText>& texts, const std::string& content)
{
    for (const SheetText& t : texts)
        if (t.text == content)
            return &t;
    return nullptr;
}

// Every vertex of the lines on a layer.
std::vector<PaperPoint> vertices(const RecordedSheet& sheet, SheetLayer layer)
{
    std::vector<PaperPoint> all;
    for (const RecordedLine& line : sheet.linesOn(layer))
        all.insert(all.end(), line.points.begin(), line.points.end());
    return all;
}

// The y values the lines of a layer reach at paper x.
std::vector<double> yAt(const RecordedSheet& sheet, SheetLayer layer, double x)
{
    std::vector<double> ys;
    for (const PaperPoint& p : vertices(sheet, layer))
        if (std::abs(p.x - x) < kTolerance)
            ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    return ys;
}

}  // namespace

class TestSheetLayout : public QObject {
    Q_OBJECT

private slots:
    void frameAndTitleBlock_data();
    void frameAndTitleBlock();
    void bandsFromTheBottomUp_data();
    void bandsFromTheBottomUp();
    void stationsToPaper_data();
    void stationsToPaper();
    void datumSteps();
    void profileThatFitsHasNoBreak();
    void sheetCount_data();
    void sheetCount();
    void curveElementsAndPoints();
    void curvesInTheirBand();
    void gradeBand();
    void featuresAtTheirStations();
    void chainBreaksOnTheSheet();
    void crowdedStationsAreThinned();
    void geologyNotes();
    void textWidth_data();
    void textWidth();
    void clipping_data();
    void clipping();
};

void TestSheetLayout::frameAndTitleBlock_data()
{
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("margin");
    // Landscape sizes; a 25 mm binding margin, 5 mm elsewhere, 10 mm on A1.
    QTest::newRow("A4") << SheetPaper::A4 << 297.0 << 210.0 << 5.0;
    QTest::newRow("A3") << SheetPaper::A3 << 420.0 << 297.0 << 5.0;
    QTest::newRow("A1") << SheetPaper::A1 << 841.0 << 594.0 << 10.0;
}

void TestSheetLayout::frameAndTitleBlock()
{
    QFETCH(SheetPaper, paper);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, margin);
    const VerticalAlignment alignment = straight(0, 3000, 100, 0.01);
    SheetSettings settings;
    settings.paper = paper;
    settings.projectName = "某某公路改建工程";
    settings.drawingNumber = "S3-2";
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    QVERIFY(sink.balanced);
    QVERIFY(sink.sheets.size() >= 2);
    const RecordedSheet& first = sink.sheets.front();
    QCOMPARE(first.width, width);
    QCOMPARE(first.height, height);

    // The paper's edge and the frame are closed rectangles on the frame layer.
    auto hasRectangle = [&](double left, double bottom, double right, double top, double weight) {
        for (const RecordedLine& line : first.linesOn(SheetLayer::Frame)) {
            if (!line.closed || line.points.size() != 4 || line.style.weight != weight)
                continue;
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            for (const PaperPoint& p : line.points) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            if (minX == left && maxX == right && minY == bottom && maxY == top)
                return true;
        }
        return false;
    };
    QVERIFY(hasRectangle(0, 0, width, height, 0.18));
    QVERIFY(hasRectangle(25, margin, width - margin, height - margin, 0.5));

    // The title block: a thick line 14 mm over the frame's bottom, and its
    // entries inside it.
    const SheetBox block{25, margin, width - margin, margin + 14};
    bool blockTop = false;
    for (const RecordedLine& line : first.linesOn(SheetLayer::Frame))
        blockTop = blockTop
                   || (line.points.size() == 2 && line.style.weight == 0.5 && line.points[0].y == block.top
                       && line.points[1].y == block.top && line.points[0].x == block.left
                       && line.points[1].x == block.right);
    QVERIFY(blockTop);
    const std::vector<SheetText> entries = textsIn(first, block);
    for (const char* expected : {"项目名称", "某某公路改建工程", "图名", "纵断面设计图", "图号", "S3-2", "比例",
                                 "横 1:2000  竖 1:200", "设计", "复核", "审核", "日期"})
        QVERIFY2(textReading(entries, expected), expected);
    const std::string pages = "共 " + std::to_string(sink.sheets.size()) + " 页";
    QVERIFY(textReading(entries, "第 1 页  " + pages));
    QVERIFY(textReading(textsIn(sink.sheets.back(), block),
                        "第 " + std::to_string(sink.sheets.size()) + " 页  " + pages));
}

void TestSheetLayout::bandsFromTheBottomUp_data()
{
    QTest::addColumn<bool>("horizontalBand");
    QTest::addColumn<bool>("fillCutSplit");
    QTest::addColumn<bool>("curvesInBand");
    QTest::addColumn<bool>("geology");
    QTest::addColumn<QStringList>("titles");
    const QStringList standard{QStringLiteral("直线及平曲线"), QStringLiteral("里程桩号"), QStringLiteral("地面高程"),
                               QStringLiteral("设计高程"), QStringLiteral("填挖高度"), QStringLiteral("坡度(%)")};
    QTest::newRow("standard") << true << false << false << false << standard;
    QTest::newRow("without the horizontal alignment")
        << false << false << false << false << standard.mid(1);
    QTest::newRow("fill and cut apart")
        << true << true << false << false
        << QStringList{QStringLiteral("直线及平曲线"), QStringLiteral("里程桩号"), QStringLiteral("地面高程"),
                       QStringLiteral("设计高程"), QStringLiteral("填高"), QStringLiteral("挖深"),
                       QStringLiteral("坡度(%)")};
    QTest::newRow("curves and geology on top")
        << true << false << true << true
        << standard + QStringList{QStringLiteral("竖曲线"), QStringLiteral("地质概况")};
}

void TestSheetLayout::bandsFromTheBottomUp()
{
    QFETCH(bool, horizontalBand);
    QFETCH(bool, fillCutSplit);
    QFETCH(bool, curvesInBand);
    QFETCH(bool, geology);
    QFETCH(QStringList, titles);
    const VerticalAlignment alignment = straight(0, 500, 100, 0.01);
    SheetSettings settings;
    settings.horizontalBand = horizontalBand;
    settings.fillCutSplit = fillCutSplit;
    settings.curvesInBand = curvesInBand;
    if (geology)
        settings.geology = {{0, 200, "粉质黏土"}};
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(1));

    // The titles' column: from the frame's edge to 24 mm right of it, over
    // the title block (14 mm over the 5 mm margin) and under the drawing.
    std::vector<SheetText> column;
    for (const SheetText& t : sink.sheets[0].texts)
        if (t.at.x > 25 && t.at.x < 49 && t.at.y > 19 && t.at.y < sheets.plan().layout.drawing.bottom)
            column.push_back(t);
    std::sort(column.begin(), column.end(), [](const SheetText& a, const SheetText& b) { return a.at.y < b.at.y; });
    QStringList read;
    for (const SheetText& t : column)
        if (t.text != "坡长(m)")  // the grade band's second line
            read << QString::fromStdString(t.text);
    QCOMPARE(read, titles);

    // The bands follow each other without gaps from the title block to the drawing.
    const SheetLayout& layout = sheets.plan().layout;
    QCOMPARE(layout.bands.front().box.bottom, 19.0);
    for (std::size_t k = 0; k + 1 < layout.bands.size(); ++k)
        QCOMPARE(layout.bands[k].box.top, layout.bands[k + 1].box.bottom);
    QCOMPARE(layout.drawing.bottom, layout.bands.back().box.top);
    QCOMPARE(layout.drawing.top, 292.0);
}

void TestSheetLayout::stationsToPaper_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("exaggeration");
    QTest::addColumn<double>("rise");  // mm the 1 % grade climbs over 100 mm of paper
    // 100 mm of paper is scale / 10 m of road; over it a 1 % grade climbs
    // scale / 1000 m, drawn at 1:(scale / exaggeration): exaggeration mm.
    QTest::newRow("1:500") << 500.0 << 10 << 10.0;
    QTest::newRow("1:1000") << 1000.0 << 10 << 10.0;
    QTest::newRow("1:2000") << 2000.0 << 10 << 10.0;
    QTest::newRow("1:5000") << 5000.0 << 10 << 10.0;
    QTest::newRow("1:2000, 5 times") << 2000.0 << 5 << 5.0;
    QTest::newRow("1:1000, 20 times") << 1000.0 << 20 << 20.0;
}

void TestSheetLayout::stationsToPaper()
{
    QFETCH(double, scale);
    QFETCH(int, exaggeration);
    QFETCH(double, rise);
    const double step = scale / 10;  // m in 100 mm
    const VerticalAlignment alignment = straight(0, 3 * step, 100, 0.01);
    SheetSettings settings;
    settings.horizontalScale = scale;
    settings.exaggeration = exaggeration;
    const SheetSet sheets({&alignment, nullptr, nullptr, step}, settings);
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(1));
    const RecordedSheet& sheet = sink.sheets[0];

    // Station labels in the 里程桩号 band at their chainages, 100 mm apart.
    const std::vector<SheetText> stations = textsIn(sheet, sheets.plan().layout.band(SheetBand::Stations)->box);
    for (int k = 0; k <= 3; ++k) {
        // Whole stations as designers write them: K0+050, K1+000.
        const int metres = int(k * step);
        const std::string expected = "K" + std::to_string(metres / 1000) + "+"
                                     + QStringLiteral("%1").arg(metres % 1000, 3, 10, QLatin1Char('0')).toStdString();
        const SheetText* label = textReading(stations, expected);
        QVERIFY2(label, expected.c_str());
        QCOMPARE_LT(std::abs(label->at.x - (kDataLeft + 100 * k)), kTolerance);
        QCOMPARE(label->rotation, 90.0);
    }
    // The design line climbs `rise` mm from one label to the next.
    const std::vector<double> at0 = yAt(sheet, SheetLayer::DesignLine, kDataLeft);
    const std::vector<double> at1 = yAt(sheet, SheetLayer::DesignLine, kDataLeft + 100);
    const std::vector<double> at3 = yAt(sheet, SheetLayer::DesignLine, kDataLeft + 300);
    QCOMPARE(at0.size(), std::size_t(1));
    QCOMPARE(at3.size(), std::size_t(1));
    if (!at1.empty())  // a vertex there only where the line is split
        QCOMPARE_LT(std::abs(at1.front() - at0.front() - rise), kTolerance);
    QCOMPARE_LT(std::abs(at3.front() - at0.front() - 3 * rise), kTolerance);
}

void TestSheetLayout::datumSteps()
{
    // A 6 % grade from 100 m at K0+000 on A3 at 1:2000 and 1:200: the drawing
    // is 292 - 113 = 179 mm high; the lines keep 60 mm for the annotations at
    // the top and 6 mm at the bottom: a zone of 113 mm = 22.6 m, 1.2 m over
    // the datum. Ruler steps of 2 m (10 mm); a step moves the datum by a
    // multiple of 2 m (of 1, 2, 5, 10 ... the largest that is whole steps and
    // at most 0.3 of the zone, 6.78 m); breaks fall on multiples of 10 m
    // (5 mm), at least 120 m (60 mm) apart.
    // The first datum is the multiple of 2 m that lets the line run farthest:
    // 100 must lie 1.2 to 23.8 m over it (76.2 to 98.8): 98, where the line
    // reaches 98 + 23.8 = 121.8 m at K0+363.3, the last multiple K0+360.
    // From there (121.6 m) 120 takes it to the sheet's end at K0+700 (142 m,
    // 22 m over it), and after a rise the line starts low: a step of 22 m.
    const VerticalAlignment alignment = straight(0, 1000, 100, 0.06);
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, SheetSettings{});
    const RecordingSink sink = drawn(sheets);
    const RecordedSheet& sheet = sink.sheets.front();
    const double bottom = 113;
    const double zoneTop = 232;

    // An upright line at the break, from the drawing's bottom to the ruler's top.
    std::vector<double> breaks;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::Frame))
        if (line.points.size() == 2 && line.points[0].x == line.points[1].x && line.points[0].x > kDataLeft
            && line.points[0].y == bottom && line.points[1].y > zoneTop && line.points[1].y < zoneTop + 5)
            breaks.push_back(line.points[0].x);
    QCOMPARE(breaks, (std::vector<double>{kDataLeft + 180}));
    QCOMPARE(sheets.plan().sheets.front().datums.size(), std::size_t(2));
    QCOMPARE(sheets.plan().sheets.front().datums[0].datum, 98.0);
    QCOMPARE(sheets.plan().sheets.front().datums[1].datum, 120.0);

    // The line at K0+000: 113 + (100 - 98) * 5 = 123 mm; at K0+360 it ends at
    // 113 + 23.6 * 5 = 231 mm and goes on at 113 + 1.6 * 5 = 121 mm; at
    // K0+700, 113 + 22 * 5 = 223 mm.
    QCOMPARE(yAt(sheet, SheetLayer::DesignLine, kDataLeft).size(), std::size_t(1));
    QCOMPARE_LT(std::abs(yAt(sheet, SheetLayer::DesignLine, kDataLeft)[0] - 123), kTolerance);
    const std::vector<double> atBreak = yAt(sheet, SheetLayer::DesignLine, kDataLeft + 180);
    QCOMPARE(atBreak.size(), std::size_t(2));
    QCOMPARE_LT(std::abs(atBreak[0] - 121), kTolerance);
    QCOMPARE_LT(std::abs(atBreak[1] - 231), kTolerance);
    QCOMPARE_LT(std::abs(yAt(sheet, SheetLayer::DesignLine, kDataLeft + 350)[0] - 223), kTolerance);

    // The new datum's ruler: one step (10 mm) up reads 122 (whole metres, as
    // drawn), right of the break; its figures stop under the curves' and
    // features' texts above the zone.
    bool ruled = false;
    for (const SheetText& t : sheet.texts) {
        if (t.at.x > kDataLeft + 180 && t.at.x < kDataLeft + 192 && t.at.y > bottom) {
            ruled = ruled || (t.text == "122" && std::abs(t.at.y - 123) < kTolerance);
            QCOMPARE_LE(t.at.y, zoneTop + kFigureTextHeight);
        }
    }
    QVERIFY(ruled);

    // No part of the design line leaves its zone (113 + 6 to 292 - 60 mm).
    for (const PaperPoint& p : vertices(sheet, SheetLayer::DesignLine)) {
        QCOMPARE_GE(p.y, 119 - kTolerance);
        QCOMPARE_LE(p.y, zoneTop + kTolerance);
    }
}

void TestSheetLayout::profileThatFitsHasNoBreak()
{
    const VerticalAlignment alignment = profile_samples::crest();
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, SheetSettings{});
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(2));
    const SheetBox& drawing = sheets.plan().layout.drawing;
    for (const RecordedSheet& sheet : sink.sheets) {
        for (const RecordedLine& line : sheet.linesOn(SheetLayer::Frame)) {
            const bool upright = line.points.size() == 2 && line.points[0].x == line.points[1].x
                                 && line.points[0].y >= drawing.bottom;
            QVERIFY(!upright || line.points[0].x < kDataLeft || line.points[0].x > 409);
        }
    }
    for (const PlannedSheet& planned : sheets.plan().sheets)
        QCOMPARE(planned.datums.size(), std::size_t(1));
}

void TestSheetLayout::sheetCount_data()
{
    QTest::addColumn<SheetPaper>("paper");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("overlap");
    QTest::addColumn<double>("fullSheet");  // m a full sheet covers
    QTest::addColumn<int>("count");
    // A3 holds 420 - 5 - 6 - 53 = 356 mm of chainages, A4 297 - 5 - 6 - 53 =
    // 233 mm, A1 841 - 10 - 6 - 53 = 772 mm. A sheet ends at the multiple of
    // the 1-2-5 step of a tenth of what it holds that fits, over 20 km:
    QTest::newRow("A3 1:500") << SheetPaper::A3 << 500.0 << 0.0 << 160.0 << 125;   // 178 m, step 20: 20000 / 160
    QTest::newRow("A3 1:1000") << SheetPaper::A3 << 1000.0 << 0.0 << 350.0 << 58;  // 356 m, step 50: 57.1 sheets
    QTest::newRow("A3 1:2000") << SheetPaper::A3 << 2000.0 << 0.0 << 700.0 << 29;  // 712 m, step 100: 28.6
    QTest::newRow("A3 1:5000") << SheetPaper::A3 << 5000.0 << 0.0 << 1600.0 << 13; // 1780 m, step 200: 12.5
    QTest::newRow("A4 1:2000") << SheetPaper::A4 << 2000.0 << 0.0 << 450.0 << 45;  // 466 m, step 50: 44.4
    QTest::newRow("A1 1:2000") << SheetPaper::A1 << 2000.0 << 0.0 << 1400.0 << 15; // 1544 m, step 200: 14.3
    // With 20 m of overlap a sheet starts 20 m before the last one's end and
    // ends at the hundred that fits: 0-700, then 680-1300, 1280-1900, ...:
    // 700 + 600 (n - 1) >= 20000 from n = 34.
    QTest::newRow("A3 1:2000 overlap 20 m") << SheetPaper::A3 << 2000.0 << 20.0 << 700.0 << 34;
}

void TestSheetLayout::sheetCount()
{
    QFETCH(SheetPaper, paper);
    QFETCH(double, scale);
    QFETCH(double, overlap);
    QFETCH(double, fullSheet);
    QFETCH(int, count);
    const VerticalAlignment alignment = straight(0, 20000, 100, 0.001);
    SheetSettings settings;
    settings.paper = paper;
    settings.horizontalScale = scale;
    settings.overlap = overlap;
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    QCOMPARE(sheets.count(), count);
    const auto& planned = sheets.plan().sheets;
    QCOMPARE(planned.front().from, 0.0);
    QCOMPARE(planned.front().to, fullSheet);
    QCOMPARE(planned.back().to, 20000.0);
    for (std::size_t k = 1; k < planned.size(); ++k) {
        QCOMPARE(planned[k].from, planned[k - 1].to - overlap);
        // Every end but the last at a round station, and every sheet within the paper.
        if (k + 1 < planned.size())
            QCOMPARE(std::fmod(planned[k].to, 10.0), 0.0);
        QVERIFY(sheets.plan().x(planned[k], planned[k].to) <= sheets.plan().layout.dataRight + kTolerance);
    }
}

void TestSheetLayout::curveElementsAndPoints()
{
    // The crest: +3 % to K2+000 at 120 m, -2 % on, R = 10000 m: T = R (0.03 +
    // 0.02) / 2 = 250 m, L = 500 m, E = T² / 2R = 3.125 m; BVC K1+750 at
    // 112.5 m. The grade is level at 0.03 R = 300 m into the curve: the high
    // point at K2+050, 112.5 + 9 - 300² / 2R = 117 m.
    const VerticalAlignment alignment = profile_samples::crest();
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, onA1());
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(1));
    const RecordedSheet& sheet = sink.sheets[0];
    const PlannedSheet& planned = sheets.plan().sheets[0];
    auto x = [&](double chainage) { return sheets.plan().x(planned, chainage); };

    for (const char* element : {"R=10000", "T=250.000", "E=3.125", "L=500.000"})
        QVERIFY2(!sheet.textsReading(element).empty(), element);
    // R and E end left of the grade change point's line, T and L start right of it.
    QCOMPARE_LT(std::abs(sheet.textsReading("R=10000")[0].at.x - (x(2000) - 1)), kTolerance);
    QCOMPARE(sheet.textsReading("R=10000")[0].hAlign, TextHAlign::Right);
    QCOMPARE_LT(std::abs(sheet.textsReading("T=250.000")[0].at.x - (x(2000) + 1)), kTolerance);

    // The bracket: level over BVC to EVC, its legs down towards the crest.
    bool bracket = false;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::CurveElements))
        bracket = bracket
                  || (line.points.size() == 4 && std::abs(line.points[1].x - x(1750)) < kTolerance
                      && std::abs(line.points[2].x - x(2250)) < kTolerance && line.points[1].y == line.points[2].y
                      && line.points[0].y < line.points[1].y);
    QVERIFY(bracket);

    // The grade change point's station and elevation along its line.
    const auto station = sheet.textsReading("K2+000");
    const auto elevation = sheet.textsReading("120.000");
    QVERIFY(std::any_of(station.begin(), station.end(), [&](const SheetText& t) {
        return t.rotation == 90 && std::abs(t.at.x - (x(2000) - 0.8)) < kTolerance;
    }));
    QVERIFY(std::any_of(elevation.begin(), elevation.end(), [&](const SheetText& t) {
        return t.rotation == 90 && t.at.x > x(2000) && t.at.x < x(2000) + 4;
    }));

    // The high point's mark with its apex on the line.
    const DatumSegment& segment = planned.datums[0];
    const PaperPoint apex{x(2050), sheets.plan().y(segment, 117)};
    QVERIFY(std::any_of(sheet.fills.begin(), sheet.fills.end(), [&](const std::vector<PaperPoint>& f) {
        return f.size() == 3 && std::abs(f[0].x - apex.x) < kTolerance && std::abs(f[0].y - apex.y) < 1e-6;
    }));
    QCOMPARE(sheet.textsReading("最高点").size(), std::size_t(1));

    // The tangents' extension dashed through the curve: BVC, the point, EVC.
    bool dashed = false;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::CurveElements))
        dashed = dashed
                 || (line.style.dash == LineDash::Dashed && line.points.size() == 3
                     && std::abs(line.points[1].x - x(2000)) < kTolerance
                     && std::abs(line.points[1].y - sheets.plan().y(segment, 120)) < 1e-6);
    QVERIFY(dashed);
}

void TestSheetLayout::curvesInTheirBand()
{
    const VerticalAlignment alignment = profile_samples::crest();
    SheetSettings settings = onA1();
    settings.curvesInBand = true;
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    const SheetBox band = sheets.plan().layout.band(SheetBand::VerticalCurves)->box;
    const std::vector<SheetText> inBand = textsIn(sink.sheets[0], band);
    for (const char* element : {"R=10000", "T=250.000", "E=3.125", "L=500.000"})
        QVERIFY2(textReading(inBand, element), element);
    QCOMPARE(sink.sheets[0].textsReading("R=10000").size(), std::size_t(1));
}

void TestSheetLayout::gradeBand()
{
    const VerticalAlignment alignment = profile_samples::crest();
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, onA1());
    const RecordingSink sink = drawn(sheets);
    const RecordedSheet& sheet = sink.sheets[0];
    const SheetBox band = sheets.plan().layout.band(SheetBand::GradeLength)->box;
    const std::vector<SheetText> texts = textsIn(sheet, band);
    // +3 % over 500 m, -2 % over 600 m.
    for (const char* expected : {"3.000%", "500.000", "-2.000%", "600.000"})
        QVERIFY2(textReading(texts, expected), expected);
    auto x = [&](double chainage) { return sheets.plan().x(sheets.plan().sheets[0], chainage); };
    // The rising diagonal from the bottom left to the top right, 1 mm inside.
    bool rising = false, falling = false;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::Bands)) {
        if (line.points.size() != 2)
            continue;
        const PaperPoint a = line.points[0], b = line.points[1];
        rising = rising
                 || (std::abs(a.x - x(1500)) < kTolerance && std::abs(b.x - x(2000)) < kTolerance
                     && a.y == band.bottom + 1 && b.y == band.top - 1);
        falling = falling
                  || (std::abs(a.x - x(2000)) < kTolerance && std::abs(b.x - x(2600)) < kTolerance
                      && a.y == band.top - 1 && b.y == band.bottom + 1);
    }
    QVERIFY(rising);
    QVERIFY(falling);
}

void TestSheetLayout::featuresAtTheirStations()
{
    // On the crest's +3 % tangent (105 m at K1+500) over level ground at
    // 100 m: at K1+600 the design is 108 m, the fill 8 m; at K1+660 109.8 m.
    const VerticalAlignment alignment = profile_samples::crest();
    const GroundLine ground({{1400, 100}, {2700, 100}});
    RouteFeatures features;
    features.push_back({RouteFeatureType::Bridge, 1600, 1660, "青龙河中桥", std::nullopt, std::nullopt, "3-20 m 空心板"});
    features.push_back({RouteFeatureType::Culvert, 1817.5, std::nullopt, "", std::nullopt, std::nullopt, "1-4×2 m 盖板涵"});
    features.push_back({RouteFeatureType::Control, 2400, std::nullopt, "厂区入口", 111.5, std::nullopt, ""});
    const SheetSet sheets({&alignment, &ground, &features, 50}, onA1());
    const RecordingSink sink = drawn(sheets);
    const RecordedSheet& sheet = sink.sheets[0];
    const SheetLayout& layout = sheets.plan().layout;
    auto x = [&](double chainage) { return sheets.plan().x(sheets.plan().sheets[0], chainage); };

    // Labels on the feature's leader: the name (with the note) left of it,
    // the station (and the limit) right of it.
    const auto bridge = sheet.textsReading("青龙河中桥 3-20 m 空心板");
    QCOMPARE(bridge.size(), std::size_t(1));
    QCOMPARE_LT(std::abs(bridge[0].at.x - (x(1630) - 0.8)), kTolerance);
    QCOMPARE(sheet.textsReading("K1+600～K1+660").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("涵洞 1-4×2 m 盖板涵").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("K2+400 最低 111.500").size(), std::size_t(1));
    QCOMPARE(sheet.circles.size(), std::size_t(2));  // the culvert's pipe, the control's point

    // The feature stations are written in the bands, between the 50 m stations.
    const std::vector<SheetText> stations = textsIn(sheet, layout.band(SheetBand::Stations)->box);
    const std::pair<double, std::string> written[] = {
        {1600, "K1+600"}, {1660, "K1+660"}, {1817.5, "K1+817.500"}, {2400, "K2+400"}};
    for (const auto& [chainage, text] : written) {
        const SheetText* label = textReading(stations, text);
        QVERIFY2(label, text.c_str());
        QCOMPARE_LT(std::abs(label->at.x - x(chainage)), kTolerance);
    }
    auto figureAt = [&](SheetBand band, double chainage) -> std::string {
        for (const SheetText& t : textsIn(sheet, layout.band(band)->box))
            if (std::abs(t.at.x - x(chainage)) < kTolerance)
                return t.text;
        return "(none)";
    };
    QCOMPARE(figureAt(SheetBand::Design, 1600), std::string("108.000"));
    QCOMPARE(figureAt(SheetBand::Ground, 1600), std::string("100.000"));
    QCOMPARE(figureAt(SheetBand::FillCut, 1600), std::string("8.000"));
    QCOMPARE(figureAt(SheetBand::Design, 1660), std::string("109.800"));
    // 50 m stations that would crowd a feature's figures are left out, none
    // nearer than 1.6 text heights (4 mm) to another: K1+650 is 5 mm from
    // K1+660 at 1:2000 and stays, K1+800 8.75 mm from K1+817.5 and stays.
    std::vector<double> xs;
    for (const SheetText& t : stations)
        xs.push_back(t.at.x);
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 1; k < xs.size(); ++k)
        QCOMPARE_GE(xs[k] - xs[k - 1], 4 - kTolerance);
    QVERIFY(textReading(stations, "K1+650"));
    QVERIFY(textReading(stations, "K1+800"));
}

// The crest (K1+500 to K2+600) with a 短链 K1+600=K1+650, reached at 1600
// along the line, after which labels run 50 m ahead, and a 长链
// K2+000=K1+950, reached at 2000 - 50 = 1950, after which labels are the
// distance again, K1+950 to K2+000 coming twice.
void TestSheetLayout::chainBreaksOnTheSheet()
{
    const VerticalAlignment alignment = profile_samples::crest();
    const GroundLine ground;
    const RouteFeatures features;
    const Stationing stationing =
        std::get<Stationing>(Stationing::build({{1600, 1650, ""}, {2000, 1950, ""}}));
    const SheetSet sheets({&alignment, &ground, &features, 50, &stationing}, onA1());
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(1));
    const RecordedSheet& sheet = sink.sheets[0];
    auto x = [&](double chainage) { return sheets.plan().x(sheets.plan().sheets[0], chainage); };

    // The 里程桩号 band: both faces at each break, the round stations
    // restarting from the ahead station (K1+700 at 1650), the repeated ones marked.
    const std::vector<SheetText> stations = textsIn(sheet, sheets.plan().layout.band(SheetBand::Stations)->box);
    const std::pair<double, std::string> written[] = {{1550, "K1+550"},         {1600, "K1+600=K1+650"},
                                                      {1650, "K1+700"},         {1950, "K2+000=K1+950"},
                                                      {2000, "K2+000(2)"},      {2050, "K2+050"}};
    for (const auto& [chainage, text] : written) {
        const SheetText* label = textReading(stations, text);
        QVERIFY2(label, text.c_str());
        QCOMPARE_LT(std::abs(label->at.x - x(chainage)), kTolerance);
    }
    QVERIFY(!textReading(stations, "K1+600"));

    // On the drawing: a dashed upright at each break, with its kind and length.
    QCOMPARE(sheet.textsReading("断链 K1+600=K1+650 短链 50.000 m").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("断链 K2+000=K1+950 长链 50.000 m").size(), std::size_t(1));
    int uprights = 0;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::Features))
        if (line.style.dash == LineDash::Dashed && line.points.size() == 2
            && (std::abs(line.points[0].x - x(1600)) < kTolerance || std::abs(line.points[0].x - x(1950)) < kTolerance)
            && line.points[0].x == line.points[1].x)
            ++uprights;
    QCOMPARE(uprights, 2);
}

void TestSheetLayout::crowdedStationsAreThinned()
{
    // 10 m stations at 1:5000 are 2 mm apart: every other one keeps the 4 mm
    // the figures need, K0+000, K0+020, ... K0+700, 36 in all, each in every
    // band of figures.
    const VerticalAlignment alignment = straight(0, 700, 100, 0.01);
    SheetSettings settings;
    settings.horizontalScale = 5000;
    const SheetSet sheets({&alignment, nullptr, nullptr, 10}, settings);
    const RecordingSink sink = drawn(sheets);
    QCOMPARE(sink.sheets.size(), std::size_t(1));
    // The bands right of their titles' column.
    auto figures = [&](SheetBand band) {
        SheetBox box = sheets.plan().layout.band(band)->box;
        box.left = kDataLeft - 1;
        return textsIn(sink.sheets[0], box);
    };
    const std::vector<SheetText> stations = figures(SheetBand::Stations);
    QCOMPARE(stations.size(), std::size_t(36));
    QVERIFY(textReading(stations, "K0+020"));
    QVERIFY(!textReading(stations, "K0+010"));
    QVERIFY(textReading(stations, "K0+700"));
    const std::vector<SheetText> design = figures(SheetBand::Design);
    QCOMPARE(design.size(), std::size_t(36));
    QVERIFY(textReading(design, "100.200"));  // K0+020 on the 1 % grade
}

void TestSheetLayout::geologyNotes()
{
    const VerticalAlignment alignment = straight(0, 600, 100, 0.01);
    SheetSettings settings;
    settings.geology = {{0, 200, "粉质黏土"}, {200, 600, "强风化砂岩"}};
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    const SheetBox band = sheets.plan().layout.band(SheetBand::Geology)->box;
    const std::vector<SheetText> texts = textsIn(sink.sheets[0], band);
    // Each note in the middle of its stretch: 50 and 200 mm right of K0+000.
    const SheetText* first = textReading(texts, "粉质黏土");
    const SheetText* second = textReading(texts, "强风化砂岩");
    QVERIFY(first && second);
    QCOMPARE_LT(std::abs(first->at.x - (kDataLeft + 50)), kTolerance);
    QCOMPARE_LT(std::abs(second->at.x - (kDataLeft + 200)), kTolerance);
}

void TestSheetLayout::textWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");  // at 2.5 mm high
    // Ideographs and full-width forms 1.05 of the height, figures 0.55, the
    // point and the blank 0.45, K and + 0.8 (FandolFang's advances narrowed
    // to 0.7 are 1.025, 0.512, 0.285 and 0.341, 0.786 and 0.797).
    QTest::newRow("Chinese") << QStringLiteral("纵断面设计图") << 6 * 1.05 * 2.5;
    QTest::newRow("station") << QStringLiteral("K12+345.678") << (0.8 + 8 * 0.55 + 0.8 + 0.45) * 2.5;
    QTest::newRow("mixed") << QStringLiteral("最低 111.500") << (2 * 1.05 + 0.45 + 6 * 0.55 + 0.45) * 2.5;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 2 * 1.05 * 2.5;
    QTest::newRow("widest letters") << QStringLiteral("W%") << 2 * 1.05 * 2.5;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestSheetLayout::textWidth()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QCOMPARE_LT(std::abs(sheetTextWidth(text.toStdString(), 2.5) - width), 1e-12);
}

void TestSheetLayout::clipping_data()
{
    QTest::addColumn<QList<QPointF>>("line");
    QTest::addColumn<QList<QList<QPointF>>>("parts");
    // The box is (0, 0) to (10, 10).
    QTest::newRow("inside") << QList<QPointF>{{1, 1}, {5, 5}, {9, 1}}
                            << QList<QList<QPointF>>{{{1, 1}, {5, 5}, {9, 1}}};
    QTest::newRow("out and in again")
        << QList<QPointF>{{-5, 5}, {5, 5}, {5, 15}, {8, 5}}
        << QList<QList<QPointF>>{{{0, 5}, {5, 5}, {5, 10}}, {{6.5, 10}, {8, 5}}};
    QTest::newRow("across") << QList<QPointF>{{-10, -10}, {20, 20}} << QList<QList<QPointF>>{{{0, 0}, {10, 10}}};
    QTest::newRow("outside") << QList<QPointF>{{-1, -1}, {-1, 20}} << QList<QList<QPointF>>{};
    QTest::newRow("touching a corner") << QList<QPointF>{{-1, 1}, {1, -1}} << QList<QList<QPointF>>{};
}

void TestSheetLayout::clipping()
{
    QFETCH(QList<QPointF>, line);
    QFETCH(QList<QList<QPointF>>, parts);
    std::vector<PaperPoint> points;
    for (const QPointF& p : line)
        points.push_back({p.x(), p.y()});
    const auto clipped = clipPolyline(points, SheetBox{0, 0, 10, 10});
    QCOMPARE(qsizetype(clipped.size()), parts.size());
    for (qsizetype k = 0; k < parts.size(); ++k) {
        QCOMPARE(qsizetype(clipped[std::size_t(k)].size()), parts[k].size());
        for (qsizetype v = 0; v < parts[k].size(); ++v) {
            QCOMPARE_LT(std::abs(clipped[std::size_t(k)][std::size_t(v)].x - parts[k][v].x()), 1e-12);
            QCOMPARE_LT(std::abs(clipped[std::size_t(k)][std::size_t(v)].y - parts[k][v].y()), 1e-12);
        }
    }
}

QTEST_APPLESS_MAIN(TestSheetLayout)
#include "tst_sheet_layout.moc"
