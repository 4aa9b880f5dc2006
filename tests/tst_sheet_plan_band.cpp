#include <QtTest>

#include <cmath>

#include "calc/sheet/sheet_set.h"
#include "support/recording_sink.h"

using namespace talvenor;

namespace {

// North 400 m to JD1, east 400 m to JD2, north 400 m to ZD: a right turn
// of 90° then a left one, each on R 100 with spirals of 40 m. By hand
// (p, q from the clothoid's end point, checked with mpmath's quadrature of
// the Fresnel integrands): β0 = 0.2, p = 0.665715, q = 19.973363,
// T = (R + p)·tan 45° + q = 120.639078, L = R(π/2 − 2β0) + 2Ls = 197.079633.
// JD1 at 400: ZH 279.360922, HY 319.360922, QZ 377.900738, YH 436.440555,
// HZ 476.440555; JD2 at HZ1 + 400 − T = 755.801477: ZH 635.162399,
// HY 675.162399, QZ 733.702215, YH 792.242031, HZ 832.242031.
constexpr double kRight[] = {279.360922, 319.360922, 436.440555, 476.440555};
constexpr double kLeft[] = {635.162399, 675.162399, 792.242031, 832.242031};

PlanLayout sCurve()
{
    return {{{{}, 0, 0, 0, 0, 0}, {{}, 400, 0, 100, 40, 40}, {{}, 400, 400, 100, 40, 40}, {{}, 800, 400, 0, 0, 0}}, 0};
}

VerticalAlignment profile()
{
    return std::get<VerticalAlignment>(VerticalAlignment::build({{0, 100, 0}, {500, 105, 3000}, {1100, 100, 0}}));
}

}  // namespace

class TestSheetPlanBand : public QObject {
    Q_OBJECT
private slots:
    // One sheet at 1:2000 holds the whole route: the band's line is the
    // straight at mid-height stepping up over the right turn and down over
    // the left, its corners at each curve's ZH, HY, YH and HZ.
    void stepsAtTheMainPoints()
    {
        const HorizontalAlignment plan = std::get<HorizontalAlignment>(HorizontalAlignment::build(sCurve()));
        const VerticalAlignment alignment = profile();
        SheetSettings settings;
        settings.horizontalScale = 5000;
        const SheetSet sheets(SheetSource{&alignment, nullptr, nullptr, 20, nullptr, &plan}, settings);
        QCOMPARE(sheets.count(), 1);
        RecordingSink sink;
        sheets.drawAll(sink);
        const RecordedSheet& sheet = sink.sheets.front();
        const SheetBox box = sheets.plan().layout.band(SheetBand::HorizontalAlignment)->box;
        const double mid = (box.bottom + box.top) / 2;
        const double step = 0.7 * (box.top - box.bottom) / 2;
        const PlannedSheet& planned = sheets.plan().sheets.front();
        // The band's line: the one on the band layer whose points all lie within the band.
        std::vector<PaperPoint> line;
        for (const RecordedLine& l : sheet.linesOn(SheetLayer::Bands))
            if (l.points.size() > 4
                && std::all_of(l.points.begin(), l.points.end(),
                               [&](PaperPoint p) { return p.y >= box.bottom && p.y <= box.top; }))
                line = l.points;
        QCOMPARE(line.size(), std::size_t(10));
        const double levels[] = {mid, mid + step, mid + step, mid};
        for (int k = 0; k < 4; ++k) {
            QVERIFY(std::fabs(line[std::size_t(1 + k)].x - sheets.plan().x(planned, kRight[k])) < 1e-3);
            QVERIFY(std::fabs(line[std::size_t(1 + k)].y - levels[k]) < 1e-9);
            QVERIFY(std::fabs(line[std::size_t(5 + k)].x - sheets.plan().x(planned, kLeft[k])) < 1e-3);
            QVERIFY(std::fabs(line[std::size_t(5 + k)].y - (2 * mid - levels[k])) < 1e-9);
        }
        QCOMPARE(line.front().y, mid);
        QCOMPARE(line.back().y, mid);
        // Labelled with the JD, α, R and Ls.
        QCOMPARE(sheet.textsReading("JD1 α=右90°00′00″").size(), std::size_t(1));
        QCOMPARE(sheet.textsReading("JD2 α=左90°00′00″").size(), std::size_t(1));
        QCOMPARE(sheet.textsReading("R=100.000 Ls=40.000").size(), std::size_t(2));
        // The main points' stations are written in the 里程桩号 band.
        for (const char* station : {"K0+279.361", "K0+319.361", "K0+377.901", "K0+436.441", "K0+476.441",
                                    "K0+635.162", "K0+733.702", "K0+832.242"}) {
            bool found = false;
            for (const SheetText& t : sheet.texts)
                found = found || t.text.find(station) != std::string::npos
                        || t.text.find(std::string(station).substr(3)) != std::string::npos;
            QVERIFY2(found, station);
        }
    }

    // Without a plan the band holds nothing but its frame.
    void emptyWithoutAPlan()
    {
        const VerticalAlignment alignment = profile();
        SheetSettings settings;
        settings.horizontalScale = 5000;
        const SheetSet sheets(SheetSource{&alignment, nullptr, nullptr, 20}, settings);
        RecordingSink sink;
        sheets.drawAll(sink);
        const SheetBox box = sheets.plan().layout.band(SheetBand::HorizontalAlignment)->box;
        for (const RecordedLine& l : sink.sheets.front().linesOn(SheetLayer::Bands))
            QVERIFY(!std::all_of(l.points.begin(), l.points.end(),
                                 [&](PaperPoint p) { return p.y > box.bottom + 0.01 && p.y < box.top - 0.01; }));
        QVERIFY(sink.sheets.front().textsReading("R=100.000 Ls=40.000").empty());
    }
};

QTEST_APPLESS_MAIN(TestSheetPlanBand)
#include "tst_sheet_plan_band.moc"
