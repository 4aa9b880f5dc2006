// The profile sheet read as a checker reads it: no text printed over
// another on the sample's sheets at every exaggeration, datum steps (断高)
// spaced and moved as drawn by hand, the figures of close stations apart
// and reading across the bands, stations written as designers write them,
// and settings that would take too many sheets refused with the reason.
#include <QtTest>

#include <QFile>

#include <algorithm>
#include <cmath>

#include "calc/round_step.h"
#include "calc/sheet/sheet_datums.h"
#include "calc/sheet/sheet_set.h"
#include "calc/sheet/sheet_text.h"
#include "files/route_feature_csv.h"
#include "support/alignments.h"
#include "support/recording_sink.h"
#include "support/sheet_sample.h"

using namespace talvenor;

Q_DECLARE_METATYPE(talvenor::SheetPaper)

namespace {

constexpr double kTolerance = 1e-6;  // mm
const QString kExamples = QStringLiteral(TALVENOR_SOURCE_DIR "/docs/examples");

RecordingSink drawn(const SheetSet& sheets)
{
    RecordingSink sink;
    sheets.drawAll(sink);
    return sink;
}

// Every pair of texts of a sheet whose boxes overlap, as "«a» / «b»".
QStringList overlappingTexts(const RecordedSheet& sheet)
{
    QStringList found;
    std::vector<SheetBox> boxes;
    for (const SheetText& t : sheet.texts)
        boxes.push_back(sheetTextBox(t));
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            if (boxesOverlap(boxes[a], boxes[b]))
                found << QStringLiteral("sheet %1: «%2» / «%3»")
                             .arg(sheet.index + 1)
                             .arg(QString::fromStdString(sheet.texts[a].text), QString::fromStdString(sheet.texts[b].text));
    return found;
}

// The curve elements (R=, T=, E=, L=) that a grade change point's upright
// line runs through.
QStringList elementsCrossed(const RecordedSheet& sheet)
{
    QStringList found;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::CurveElements)) {
        if (line.points.size() != 2 || line.points[0].x != line.points[1].x)
            continue;
        const double x = line.points[0].x;
        const double low = std::min(line.points[0].y, line.points[1].y);
        const double high = std::max(line.points[0].y, line.points[1].y);
        for (const SheetText& t : sheet.texts) {
            if (t.text.size() < 2 || t.text[1] != '=' || std::string_view("RTEL").find(t.text[0]) == std::string_view::npos)
                continue;
            const SheetBox box = sheetTextBox(t);
            if (box.left < x && x < box.right && box.bottom < high && low < box.top)
                found << QStringLiteral("sheet %1: «%2»").arg(sheet.index + 1).arg(QString::fromStdString(t.text));
        }
    }
    return found;
}

// The sample job as the README makes it: the alignment, its ground line and
// the controls and structures of docs/examples.
RouteFeatures exampleControls()
{
    QFile file(kExamples + QStringLiteral("/controls_80kmh.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readRouteFeatureCsv(file.readAll()).features;
}

// The upright lines that mark the datum breaks: on the frame layer, inside
// the data area, from the drawing's bottom.
std::vector<double> breakLines(const RecordedSheet& sheet, const SheetPlan& plan)
{
    std::vector<double> xs;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::Frame))
        if (line.points.size() == 2 && line.points[0].x == line.points[1].x
            && line.points[0].x > plan.layout.dataLeft + kTolerance && line.points[0].x < plan.layout.dataRight
            && line.points[0].y == plan.layout.drawing.bottom)
            xs.push_back(line.points[0].x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

bool isRound(double value)
{
    return std::abs(roundStep(value * (1 - 1e-9)) - value) < 1e-9 * value;
}

// The EVC of a crest and the BVC of the next sag 2 m apart: +2 % to K0+500
// at 110 m, -2 % to K1+000 at 100 m, +2 % on; R = 12450 m at both gives T =
// R × 0.04 / 2 = 249 m: EVC K0+749, BVC K0+751, 1 mm apart at 1:2000.
VerticalAlignment twoMetresApart()
{
    return buildValid({{0, 100, 0}, {500, 110, 12450}, {1000, 100, 12450}, {1500, 110, 0}});
}

}  // namespace

class TestSheetReadability : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void noTextOverPrintsAnother_data();
    void noTextOverPrintsAnother();
    void datumStepsAsDrawnByHand_data();
    void datumStepsAsDrawnByHand();
    void tooSteepSaysSo();
    void closeStationsApartInEveryBand();
    void stationsAsDesignersWriteThem_data();
    void stationsAsDesignersWriteThem();
    void sheetCountIsBounded_data();
    void sheetCountIsBounded();

private:
    std::optional<sheet_sample::Sample> sample_;
    RouteFeatures controls_;
};

void TestSheetReadability::initTestCase()
{
    sample_ = sheet_sample::load(kExamples);
    controls_ = exampleControls();
    QCOMPARE(controls_.size(), std::size_t(5));
}

void TestSheetReadability::noTextOverPrintsAnother_data()
{
    QTest::addColumn<bool>("exampleControls");  // else the features of the README's picture
    QTest::addColumn<int>("exaggeration");
    QTest::addColumn<double>("scale");
    QTest::addColumn<SheetPaper>("paper");
    for (int factor : {10, 20, 50})
        QTest::addRow("controls, A3 1:2000, %d×", factor) << true << factor << 2000.0 << SheetPaper::A3;
    for (int factor : {10, 20, 50})
        QTest::addRow("picture's features, A3 1:2000, %d×", factor) << false << factor << 2000.0 << SheetPaper::A3;
    QTest::newRow("controls, A4 1:1000, 20×") << true << 20 << 1000.0 << SheetPaper::A4;
    QTest::newRow("controls, A1 1:500, 10×") << true << 10 << 500.0 << SheetPaper::A1;
}

void TestSheetReadability::noTextOverPrintsAnother()
{
    QFETCH(bool, exampleControls);
    QFETCH(int, exaggeration);
    QFETCH(double, scale);
    QFETCH(SheetPaper, paper);
    SheetSettings settings = sheet_sample::settings();
    settings.exaggeration = exaggeration;
    settings.horizontalScale = scale;
    settings.paper = paper;
    const RouteFeatures& features = exampleControls ? controls_ : sample_->features;
    const SheetSet sheets({&sample_->alignment, &sample_->ground, &features, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    QVERIFY(sink.sheets.size() >= 2);
    QStringList overlaps;
    QStringList crossed;
    for (const RecordedSheet& sheet : sink.sheets) {
        overlaps += overlappingTexts(sheet);
        crossed += elementsCrossed(sheet);
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.mid(0, 10).join(QLatin1Char('\n'))));
    // Nor a curve's elements by its point's line, near the frame's edges too.
    QVERIFY2(crossed.isEmpty(), qPrintable(crossed.mid(0, 10).join(QLatin1Char('\n'))));
    // Every text inside the frame.
    const SheetBox& frame = sheets.plan().layout.frame;
    for (const RecordedSheet& sheet : sink.sheets)
        for (const SheetText& t : sheet.texts) {
            const SheetBox box = sheetTextBox(t);
            QVERIFY2(box.left >= frame.left && box.right <= frame.right && box.bottom >= frame.bottom
                         && box.top <= frame.top,
                     t.text.c_str());
        }
}

void TestSheetReadability::datumStepsAsDrawnByHand_data()
{
    QTest::addColumn<int>("exaggeration");
    QTest::addColumn<double>("grade");  // of the climb; the descent falls 0.8 of it
    // At 1:2000 on A3 the zone holds 113 mm: 22.6, 11.3 and 4.52 m at 10×,
    // 20× and 50×. A sheet's 700 m climb more than that at these grades;
    // 60 mm of paper (120 m) and the ground's metre beside less than three
    // quarters of it.
    QTest::newRow("10×") << 10 << 0.05;
    QTest::newRow("20×") << 20 << 0.025;
    QTest::newRow("50×") << 50 << 0.01;
}

void TestSheetReadability::datumStepsAsDrawnByHand()
{
    // A climb for 2 km and a descent for 2 km (R = 20000 m between), with
    // the ground up to a metre under the design, at 1:2000 on A3: the lines
    // climb out of the drawing's zone and fall out of it again.
    QFETCH(int, exaggeration);
    QFETCH(double, grade);
    const VerticalAlignment alignment =
        buildValid({{0, 100, 0}, {2000, 100 + 2000 * grade, 20000}, {4000, 100 + 400 * grade, 0}});
    std::vector<GroundPoint> groundPoints;
    for (int k = 0; k <= 400; ++k) {
        const double c = 10.0 * k;
        groundPoints.push_back({c, alignment.elevationAt(c) - 0.5 + 0.5 * std::sin(c / 90)});
    }
    const GroundLine ground(std::move(groundPoints));
    SheetSettings settings;
    settings.exaggeration = exaggeration;
    const SheetSet sheets({&alignment, &ground, nullptr, 20}, settings);
    const SheetPlan& plan = sheets.plan();
    QVERIFY2(sheets.fitMessage().empty(), sheets.fitMessage().c_str());
    const RecordingSink sink = drawn(sheets);

    // The round amount a step moves by: of the 1-2-5 series, a whole number
    // of ruler steps.
    QVERIFY(isRound(plan.datumUnit));
    QCOMPARE_LT(std::abs(std::remainder(plan.datumUnit, plan.rulerStep)), 1e-9);
    int steps = 0;
    for (std::size_t s = 0; s < plan.sheets.size(); ++s) {
        const PlannedSheet& sheet = plan.sheets[s];
        const auto& datums = sheet.datums;
        const std::vector<double> lines = breakLines(sink.sheets[s], plan);
        QCOMPARE(lines.size(), datums.size() - 1);
        for (std::size_t k = 1; k < datums.size(); ++k) {
            ++steps;
            // Readable distances: 60 mm from the break (or the sheet's start) before.
            const double x = plan.x(sheet, datums[k].from);
            QCOMPARE_LT(std::abs(lines[k - 1] - x), kTolerance);
            QCOMPARE_GE(x - plan.x(sheet, datums[k - 1].from), kMinBreakSpacing - kTolerance);
            // Moved by a whole number of units.
            const double moved = (datums[k].datum - datums[k - 1].datum) / plan.datumUnit;
            QCOMPARE_LT(std::abs(moved - std::round(moved)), 1e-9);
            QVERIFY(std::round(moved) != 0);
            // The design line comes back to the other half of the zone: the
            // lower after a rise, the upper after a fall.
            const double e = alignment.elevationAt(datums[k].from);
            const double before = plan.y(datums[k - 1], e);
            const double after = plan.y(datums[k], e);
            const double middle = (plan.zone.bottom + plan.zone.top) / 2;
            QVERIFY(after >= plan.zone.bottom - kTolerance && after <= plan.zone.top + kTolerance);
            QCOMPARE((after < middle), (before > middle));
        }
        // The lines inside the zone everywhere on the sheet.
        for (SheetLayer layer : {SheetLayer::DesignLine, SheetLayer::GroundLine})
            for (const RecordedLine& line : sink.sheets[s].linesOn(layer))
                for (const PaperPoint& p : line.points) {
                    QCOMPARE_GE(p.y, plan.zone.bottom - kTolerance);
                    QCOMPARE_LE(p.y, plan.zone.top + kTolerance);
                }
        QVERIFY2(overlappingTexts(sink.sheets[s]).isEmpty(), qPrintable(overlappingTexts(sink.sheets[s]).join('\n')));
    }
    // 60 m and 50 m of climb and fall take steps at every exaggeration here.
    QVERIFY(steps > 0);
}

void TestSheetReadability::tooSteepSaysSo()
{
    // A 6 % grade with the ground 4 m under it: at 50× on A3 at 1:2000
    // (1:40) the zone holds 4.52 m, and 60 mm of paper (120 m) climb 7.2 m
    // with the ground's 4 m beside: no datum keeps both in. The message
    // names the sheet and suggests the exaggeration at which they fit, and
    // they do fit at that one.
    const VerticalAlignment alignment = buildValid({{0, 100, 0}, {1500, 190, 0}});
    const GroundLine ground({{0, 96}, {1500, 186}});
    SheetSettings settings;
    settings.exaggeration = 50;
    const SheetSet steep({&alignment, &ground, nullptr, 20}, settings);
    const std::string message = steep.fitMessage();
    QVERIFY(!steep.plan().unfitted.empty());
    QVERIFY2(message.find("第 1 张") != std::string::npos, message.c_str());
    QVERIFY2(message.find("减小竖向放大倍数") != std::string::npos, message.c_str());
    const int suggested = steep.plan().fittingExaggeration;
    QVERIFY(suggested > 0 && suggested < 50);
    QVERIFY2(message.find(std::to_string(suggested) + " 倍可画下") != std::string::npos, message.c_str());
    settings.exaggeration = suggested;
    const SheetSet fitting({&alignment, &ground, nullptr, 20}, settings);
    QVERIFY2(fitting.fitMessage().empty(), fitting.fitMessage().c_str());
    // Even where they do not fit, the steps keep their readable distance.
    for (const PlannedSheet& sheet : steep.plan().sheets)
        for (std::size_t k = 1; k < sheet.datums.size(); ++k)
            QCOMPARE_GE((sheet.datums[k].from - sheet.datums[k - 1].from) * steep.plan().scale.xPerMetre(),
                        kMinBreakSpacing - kTolerance);
}

void TestSheetReadability::closeStationsApartInEveryBand()
{
    const VerticalAlignment alignment = twoMetresApart();
    SheetSettings settings;
    settings.fillCutSplit = true;
    const GroundLine ground({{0, 99}, {1500, 109}});
    const SheetSet sheets({&alignment, &ground, nullptr, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    const SheetPlan& plan = sheets.plan();
    // The second sheet, from K0+700.
    QCOMPARE(plan.sheets[1].from, 700.0);
    const RecordedSheet& sheet = sink.sheets[1];
    const double evc = plan.x(plan.sheets[1], 749);
    const double bvc = plan.x(plan.sheets[1], 751);
    QCOMPARE_LT(std::abs(bvc - evc - 1), kTolerance);

    // In every band of figures both stations are written: the EVC's at its
    // station, the BVC's a column (4 mm) to the right on a leader from its
    // station. K0+760, 5.5 mm right of the EVC, is 1.5 mm from that column
    // and drops out; K0+740, 4.5 mm left of it, keeps its column. No two
    // texts of a band meet.
    std::optional<double> offsetX;
    for (SheetBand band : {SheetBand::Stations, SheetBand::Ground, SheetBand::Design, SheetBand::Fill, SheetBand::Cut}) {
        const SheetBox box = plan.layout.band(band)->box;
        std::vector<SheetText> texts;
        for (const SheetText& t : sheet.texts)
            if (t.at.y > box.bottom && t.at.y < box.top && t.at.x > plan.layout.dataLeft - 1)
                texts.push_back(t);
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size(); ++b)
                QVERIFY2(!boxesOverlap(sheetTextBox(texts[a]), sheetTextBox(texts[b])),
                         (texts[a].text + " / " + texts[b].text).c_str());
        auto near = [&](double x) {
            return std::count_if(texts.begin(), texts.end(), [&](const SheetText& t) { return std::abs(t.at.x - x) < 6; });
        };
        const bool written = band == SheetBand::Stations || band == SheetBand::Design || band == SheetBand::Ground;
        if (written)
            QCOMPARE(near(evc + 2), 2);  // the two stations' figures, none of K0+760's
        // The offset column is the same in every band.
        for (const SheetText& t : texts) {
            if (std::abs(t.at.x - evc - 4) >= 1)
                continue;
            if (!offsetX)
                offsetX = t.at.x;
            QCOMPARE_LT(std::abs(t.at.x - *offsetX), kTolerance);
        }
    }
    QVERIFY(offsetX);
    QCOMPARE_LT(std::abs(*offsetX - (evc + 4)), kTolerance);
    QCOMPARE(sheet.textsReading("K0+749").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("K0+751").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("K0+740").size(), std::size_t(1));
    QCOMPARE(sheet.textsReading("K0+760").size(), std::size_t(0));
    // The leader in the stations band: from the BVC's station at the band's
    // top down to its figure's column.
    const SheetBox stations = plan.layout.band(SheetBand::Stations)->box;
    bool leader = false;
    for (const RecordedLine& line : sheet.linesOn(SheetLayer::Bands))
        leader = leader
                 || (line.points.size() == 2 && std::abs(line.points[0].x - bvc) < kTolerance
                     && line.points[0].y == stations.top && std::abs(line.points[1].x - *offsetX) < kTolerance
                     && line.points[1].y < stations.top);
    QVERIFY(leader);
}

void TestSheetReadability::stationsAsDesignersWriteThem_data()
{
    QTest::addColumn<bool>("threeDecimals");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("part");
    // The grade change point at K3+200 and a feature at K3+217.5.
    QTest::newRow("as designers write") << false << "K3+200" << "K3+200" << "K3+217.500";
    QTest::newRow("three decimals kept") << true << "K3+200.000" << "K3+200.000" << "K3+217.500";
}

void TestSheetReadability::stationsAsDesignersWriteThem()
{
    QFETCH(bool, threeDecimals);
    QFETCH(QString, whole);
    QFETCH(QString, point);
    QFETCH(QString, part);
    const VerticalAlignment alignment = buildValid({{3000, 100, 0}, {3200, 104, 5000}, {3500, 101, 0}});
    const RouteFeatures features{{RouteFeatureType::Culvert, 3217.5, std::nullopt, "涵", std::nullopt, std::nullopt, ""}};
    SheetSettings settings;
    settings.stationDecimals = threeDecimals;
    const SheetSet sheets({&alignment, nullptr, &features, 20}, settings);
    const RecordingSink sink = drawn(sheets);
    const RecordedSheet& sheet = sink.sheets.front();
    const SheetBox band = sheets.plan().layout.band(SheetBand::Stations)->box;
    auto inBand = [&](const QString& text) {
        for (const SheetText& t : sheet.textsReading(text.toStdString()))
            if (t.at.y > band.bottom && t.at.y < band.top)
                return true;
        return false;
    };
    QVERIFY(inBand(whole));
    QVERIFY(inBand(part));
    // The grade change point's own station up its line in the drawing.
    QVERIFY(std::any_of(sheet.texts.begin(), sheet.texts.end(), [&](const SheetText& t) {
        return t.text == point.toStdString() && t.rotation == 90 && t.at.y > sheets.plan().layout.drawing.bottom;
    }));
    // Elevations keep three decimals: K3+200 on the curve, 104 - E; E = T² / 2R
    // with T = 5000 × (0.02 + 0.01) / 2 = 75 m: 0.5625, the design 103.438 (rounded half away).
    QCOMPARE(sheet.textsReading("103.438").size() >= 1, true);
    QCOMPARE(sheet.textsReading(threeDecimals ? "K3+200" : "K3+200.000").size(), std::size_t(0));
}

void TestSheetReadability::sheetCountIsBounded_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("exaggeration");
    QTest::addColumn<bool>("refused");
    // 5 km at 1:0.001 would take 14 million sheets; NaN and 0 no sheet at all.
    QTest::newRow("1:0.001") << 0.001 << 10 << true;
    QTest::newRow("NaN") << std::nan("") << 10 << true;
    QTest::newRow("0") << 0.0 << 10 << true;
    QTest::newRow("no exaggeration") << 2000.0 << 0 << true;
    QTest::newRow("1:2000") << 2000.0 << 10 << false;
}

void TestSheetReadability::sheetCountIsBounded()
{
    QFETCH(double, scale);
    QFETCH(int, exaggeration);
    QFETCH(bool, refused);
    const VerticalAlignment alignment = buildValid({{0, 100, 0}, {5000, 150, 0}});
    SheetSettings settings;
    settings.horizontalScale = scale;
    settings.exaggeration = exaggeration;
    const SheetSet sheets({&alignment, nullptr, nullptr, 20}, settings);
    QCOMPARE(!sheets.refusal().empty(), refused);
    QCOMPARE(sheets.count() == 0, refused);
    QCOMPARE_LE(sheets.count(), kMaxSheets);
    if (scale == 0.001)
        QVERIFY2(sheets.refusal().find(std::to_string(kMaxSheets)) != std::string::npos, sheets.refusal().c_str());
}

QTEST_GUILESS_MAIN(TestSheetReadability)
#include "tst_sheet_readability.moc"
