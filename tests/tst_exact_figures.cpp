#include <QtTest>

#include <gmpxx.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "calc/exact_figures.h"
#include "calc/report_tables.h"
#include "calc/station_table.h"
#include "calc/station_text.h"
#include "support/alignments.h"

using namespace talvenor;

// The profile's figures against a reference written apart from the engine:
// the formulas evaluated in rationals straight from the decimal texts typed,
// rounded half away from zero by hand.
namespace reference {

using Q = mpq_class;

Q decimal(const std::string& text)
{
    const std::size_t point = text.find('.');
    std::string digits = text;
    std::size_t decimals = 0;
    if (point != std::string::npos) {
        decimals = text.size() - point - 1;
        digits.erase(point, 1);
    }
    Q q(mpz_class(digits, 10), mpz_class("1" + std::string(decimals, '0'), 10));
    q.canonicalize();
    return q;
}

// Thousandths, half-way values away from zero; and whether the value was
// exactly half-way, where a double lands on either side by chance.
mpz_class thousandths(const Q& q, bool* tie = nullptr)
{
    const Q scaled = abs(q) * 1000;
    const Q twice = scaled * 2;
    if (tie)
        *tie = twice.get_den() == 1 && mpz_class(twice.get_num() % 2) == 1;
    mpz_class t;
    mpz_fdiv_q(t.get_mpz_t(), mpz_class(2 * scaled.get_num() + scaled.get_den()).get_mpz_t(),
               mpz_class(2 * scaled.get_den()).get_mpz_t());
    return sgn(q) < 0 ? mpz_class(-t) : t;
}

int ties = 0;  // exact half-way figures met

std::string fixed3(const Q& q)
{
    bool tie = false;
    const mpz_class t = thousandths(q, &tie);
    ties += tie;
    const mpz_class magnitude = abs(t);
    std::string decimals = mpz_class(magnitude % 1000).get_str();
    decimals.insert(0, 3 - decimals.size(), '0');
    return (t < 0 ? "-" : "") + mpz_class(magnitude / 1000).get_str() + "." + decimals;
}

std::string station(const Q& q)
{
    const mpz_class t = thousandths(q);
    const mpz_class magnitude = abs(t);
    std::string metres = mpz_class(magnitude / 1000 % 1000).get_str();
    metres.insert(0, 3 - metres.size(), '0');
    std::string decimals = mpz_class(magnitude % 1000).get_str();
    decimals.insert(0, 3 - decimals.size(), '0');
    return (t < 0 ? "-K" : "K") + mpz_class(magnitude / 1000000).get_str() + "+" + metres + "." + decimals;
}

struct Point {
    std::string chainage, elevation, radius;  // as typed
    Q s, z, r;
};

// The design line and its curves, as a designer works them out by hand.
class Profile {
public:
    explicit Profile(std::vector<Point> points) : p_(std::move(points))
    {
        const std::size_t n = p_.size();
        for (std::size_t k = 0; k + 1 < n; ++k)
            g_.push_back((p_[k + 1].z - p_[k].z) / (p_[k + 1].s - p_[k].s));
        for (std::size_t k = 0; k < n; ++k) {
            Curve c;
            if (k > 0 && k + 1 < n && p_[k].r > 0 && g_[k] != g_[k - 1]) {
                c.bend = g_[k] > g_[k - 1] ? 1 : -1;
                c.t = abs(g_[k] - g_[k - 1]) * p_[k].r / 2;
            }
            c.start = p_[k].s - c.t;
            c.end = p_[k].s + c.t;
            curves_.push_back(c);
        }
    }

    struct Curve {
        int bend = 0;  // +1 sag, -1 crest, 0 none
        Q t, start, end;
    };
    struct At {
        Q tangent, ordinate, elevation, grade;
    };

    const std::vector<Point>& points() const { return p_; }
    const Curve& curve(std::size_t k) const { return curves_[k]; }
    const Q& grade(std::size_t j) const { return g_[j]; }

    At at(const Q& x) const
    {
        const std::size_t n = p_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Curve& c = curves_[k];
            if (c.bend == 0 || x < c.start || x > c.end)
                continue;
            const Q d = x - p_[k].s;
            const Q depth = c.t - abs(d);
            At a;
            a.tangent = p_[k].z + d * (d <= 0 ? g_[k - 1] : g_[k]);
            a.ordinate = c.bend * depth * depth / (2 * p_[k].r);
            a.elevation = a.tangent + a.ordinate;
            a.grade = g_[k - 1] + c.bend * (x - c.start) / p_[k].r;
            return a;
        }
        // On a grade: the one arriving at a point without a curve, the first
        // before the start and the last after the end.
        std::size_t j = 0;
        while (j + 1 < g_.size() && x > p_[j + 1].s)
            ++j;
        At a;
        a.grade = g_[j];
        a.tangent = p_[j].z + (x - p_[j].s) * g_[j];
        a.elevation = a.tangent;
        return a;
    }

private:
    std::vector<Point> p_;
    std::vector<Q> g_;
    std::vector<Curve> curves_;
};

std::optional<Q> groundAt(const std::vector<std::pair<Q, Q>>& ground, const Q& x)
{
    if (ground.empty() || x < ground.front().first || x > ground.back().first)
        return std::nullopt;
    for (std::size_t i = 0; i + 1 < ground.size(); ++i)
        if (x <= ground[i + 1].first)
            return ground[i].second
                + (ground[i + 1].second - ground[i].second) * (x - ground[i].first)
                      / (ground[i + 1].first - ground[i].first);
    return ground.back().second;
}

// 逐桩设计高程表 as text rows: the multiples of the interval and the feature
// stations in range, those printing alike once (a point's own where one is a
// point), with their figures.
std::vector<std::string> stationTable(const Profile& profile, const Q& from, const Q& to, const Q& interval,
                                      const std::vector<std::pair<Q, Q>>& ground)
{
    struct Station {
        Q x;
        unsigned features = 0;
        bool point = false;
    };
    std::map<std::string, Station> byText;
    auto add = [&](const Q& x, unsigned feature, bool point) {
        if (x < from || x > to)
            return;
        Station& s = byText[station(x)];
        if (s.features == 0 && !s.point)
            s.x = x;
        if (point && !s.point) {
            s.x = x;
            s.point = true;
        } else if (!point && !s.point && x < s.x && feature) {
            s.x = x;
        }
        s.features |= feature;
    };
    const std::size_t n = profile.points().size();
    for (std::size_t k = 0; k < n; ++k) {
        add(profile.points()[k].s, k == 0 ? 1u : k + 1 == n ? 2u : 8u, true);
        const Profile::Curve& c = profile.curve(k);
        if (c.bend == 0)
            continue;
        add(c.start, 4u, false);
        add(c.end, 16u, false);
        const Q& in = profile.grade(k - 1);
        const Q& out = profile.grade(k);
        if (sgn(in) * sgn(out) < 0)
            add(c.start + abs(in) * profile.points()[k].r, c.bend < 0 ? 32u : 64u, false);
    }
    mpz_class k;
    const Q first = from / interval;
    mpz_cdiv_q(k.get_mpz_t(), first.get_num_mpz_t(), first.get_den_mpz_t());
    for (; Q(k) * interval <= to; ++k) {
        const Q x = Q(k) * interval;
        if (!byText.count(station(x)))
            byText[station(x)] = Station{x, 0, false};
    }
    std::vector<Station> stations;
    for (auto& [text, s] : byText)
        stations.push_back(s);
    std::sort(stations.begin(), stations.end(), [](const Station& a, const Station& b) { return a.x < b.x; });

    static const char* kNames[] = {"起点", "终点", "竖曲线起点", "变坡点", "竖曲线终点", "最高点", "最低点"};
    std::vector<std::string> rows;
    for (const Station& s : stations) {
        const Profile::At a = profile.at(s.x);
        std::string row = station(s.x) + "," + fixed3(s.x) + "," + fixed3(a.grade * 100) + "," + fixed3(a.tangent)
            + "," + fixed3(a.ordinate) + "," + fixed3(a.elevation);
        if (!ground.empty()) {
            const std::optional<Q> g = groundAt(ground, s.x);
            if (!g) {
                row += ",,,";
            } else {
                const Q d = a.elevation - *g;
                row += "," + fixed3(*g) + "," + (d >= 0 ? fixed3(d) : "") + "," + (d <= 0 ? fixed3(-d) : "");
            }
        }
        std::string remarks;
        for (unsigned bit = 0; bit < 7; ++bit)
            if (s.features & (1u << bit))
                remarks += (remarks.empty() ? "" : "、") + std::string(kNames[bit]);
        rows.push_back(row + "," + remarks);
    }
    return rows;
}

// 纵坡、竖曲线表's figures from T on: T, E, L, curve start and its elevation,
// curve end and its elevation, grades in and out, grade length, straight length.
std::vector<std::string> curveTable(const Profile& profile)
{
    std::vector<std::string> rows;
    const auto& p = profile.points();
    for (std::size_t k = 0; k < p.size(); ++k) {
        const Profile::Curve& c = profile.curve(k);
        std::string row;
        if (c.bend != 0) {
            row = fixed3(c.t) + "," + fixed3(c.t * c.t / (2 * p[k].r)) + "," + fixed3(2 * c.t) + ","
                + station(c.start) + "," + fixed3(profile.at(c.start).elevation) + "," + station(c.end) + ","
                + fixed3(profile.at(c.end).elevation);
        } else {
            row = ",,,,,,";
        }
        row += "," + (k > 0 ? fixed3(profile.grade(k - 1) * 100) : "");
        row += "," + (k + 1 < p.size() ? fixed3(profile.grade(k) * 100) : "");
        row += "," + (k + 1 < p.size() ? fixed3(p[k + 1].s - p[k].s) : "");
        row += "," + (k + 1 < p.size() ? fixed3(profile.curve(k + 1).start - c.end) : "");
        rows.push_back(row);
    }
    return rows;
}

}  // namespace reference

namespace {

std::string joined(const std::vector<ReportCell>& cells, std::size_t from = 0)
{
    std::string text;
    for (std::size_t c = from; c < cells.size(); ++c) {
        if (c > from)
            text += ',';
        text += cellText(cells[c]);
    }
    return text;
}

std::string millimetres(std::int64_t mm)
{
    const std::int64_t magnitude = mm < 0 ? -mm : mm;
    std::string decimals = std::to_string(magnitude % 1000);
    decimals.insert(0, 3 - decimals.size(), '0');
    return (mm < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + decimals;
}

// A random alignment built to meet exact half-way figures often: chainages
// on half-metres, grade lengths of round metres, elevations in millimetres,
// radii a designer would type, each curve within 45 % of its grades.
std::vector<reference::Point> tieRichPoints(std::mt19937_64& random)
{
    using reference::decimal;
    const int count = std::uniform_int_distribution<int>(3, 10)(random);
    const std::int64_t lengths[] = {100, 120, 125, 150, 200, 250, 300, 375, 400, 500, 625, 800};
    const int radii[] = {1500, 2000, 2500, 3000, 4000, 4500, 5000, 6000, 8000, 9000, 10000, 12000, 16000, 20000};
    std::int64_t s = std::uniform_int_distribution<std::int64_t>(0, 20000)(random) * 500 + 500 * (random() % 2);
    std::int64_t z = std::uniform_int_distribution<std::int64_t>(50000, 900000)(random);
    std::vector<reference::Point> points;
    for (int k = 0; k < count; ++k) {
        points.push_back({millimetres(s), millimetres(z), "0", {}, {}, {}});
        const std::int64_t length = lengths[random() % std::size(lengths)] * 1000;
        // Grades of whole tenths of a per cent, now and then a millimetre off.
        const std::int64_t tenths = std::uniform_int_distribution<std::int64_t>(-50, 50)(random);
        s += length;
        z += tenths * length / 1000 + (random() % 4 == 0 ? 1 : 0);
    }
    for (auto& p : points) {
        p.s = decimal(p.chainage);
        p.z = decimal(p.elevation);
    }
    for (int k = 1; k + 1 < count; ++k) {
        const reference::Q in = (points[k].z - points[k - 1].z) / (points[k].s - points[k - 1].s);
        const reference::Q out = (points[k + 1].z - points[k].z) / (points[k + 1].s - points[k].s);
        const reference::Q before = points[k].s - points[k - 1].s, after = points[k + 1].s - points[k].s;
        const reference::Q room = std::min(before, after) * 45 / 100;
        for (int tries = 0; tries < 6 && in != out; ++tries) {
            const int r = radii[random() % std::size(radii)];
            if (abs(out - in) * r / 2 <= room) {
                points[k].radius = std::to_string(r);
                break;
            }
        }
    }
    for (auto& p : points)
        p.r = decimal(p.radius);
    return points;
}

std::vector<AlignmentPoint> typedPoints(const std::vector<reference::Point>& points)
{
    std::vector<AlignmentPoint> typed;
    for (const auto& p : points)
        typed.push_back({std::stod(p.chainage), std::stod(p.elevation), std::stod(p.radius)});
    return typed;
}

}  // namespace

class TestExactFigures : public QObject {
    Q_OBJECT
private slots:
    void designersHandCheck_data();
    void designersHandCheck();
    void randomTieRichAlignments();
    void curveFiguresTakenOverAfterAMove();
    void roundedDecimals_data();
    void roundedDecimals();
};

// The cases a designer checked by hand, on the shipped 80 km/h sample.
void TestExactFigures::designersHandCheck_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    // Point 5, K5+450 at 180.26 m, R 9000: grades 0.8 % and -2.6 %, T 153 m,
    // E = 153^2 / 18000 = 1.3005 exactly.
    QTest::newRow("E of point 5") << "E" << "1.301";
    QTest::newRow("kind of point 5") << "kind" << "凸形";
    // At the point itself: 180.26 - 1.3005 = 178.9595 exactly.
    QTest::newRow("elevation at K5+450") << "K5+450" << "178.960";
    QTest::newRow("ordinate at K5+450") << "K5+450 ordinate" << "-1.301";
}

void TestExactFigures::designersHandCheck()
{
    QFETCH(QString, what);
    QFETCH(QString, expected);
    const VerticalAlignment a = buildValid({{3200, 152.4, 0},
                                            {3720, 163.32, 8000},
                                            {4310, 155.06, 6000},
                                            {4980, 176.5, 12000},
                                            {5450, 180.26, 9000},
                                            {6120, 162.84, 10000},
                                            {6700, 159.94, 8000},
                                            {7260, 170.58, 10000},
                                            {7840, 163.62, 12000},
                                            {8350, 166.68, 0}});
    const ReportTable curves = curveTableReport(a);
    const ReportTable stations = stationTableReport(a, buildStationTable(a, {5450.0, 5450.0, 50.0}), nullptr);
    QCOMPARE(stations.rows.size(), std::size_t(1));
    std::string got;
    if (what == "E")
        got = cellText(curves.rows[4][6]);
    else if (what == "kind")
        got = cellText(curves.rows[4][3]);
    else if (what == "K5+450")
        got = cellText(stations.rows[0][5]);
    else
        got = cellText(stations.rows[0][4]);
    QCOMPARE(QString::fromStdString(got), expected);
}

// Every figure of the station and curve tables of seeded random alignments
// is the reference's, at half-metre stations with a ground line; enough of
// them exact half-way values that a rounding of the doubles would show.
void TestExactFigures::randomTieRichAlignments()
{
    std::mt19937_64 random(20240531);
    reference::ties = 0;
    int figures = 0;
    for (int round = 0; round < 40; ++round) {
        const std::vector<reference::Point> points = tieRichPoints(random);
        const VerticalAlignment a = buildValid(typedPoints(points));
        const reference::Profile profile(points);
        const QString where = QStringLiteral("alignment %1").arg(round);

        const ReportTable curves = curveTableReport(a);
        const std::vector<std::string> expectedCurves = reference::curveTable(profile);
        for (std::size_t k = 0; k < points.size(); ++k) {
            QCOMPARE(QString::fromStdString(joined(curves.rows[k], 5)), QString::fromStdString(expectedCurves[k]));
            QCOMPARE(QString::fromStdString(cellText(curves.rows[k][2])),
                     QString::fromStdString(reference::fixed3(points[k].z)));
        }

        // A ground line every 12.5 m from a little after the start, in millimetres.
        std::vector<GroundPoint> groundPoints;
        std::vector<std::pair<reference::Q, reference::Q>> exactGround;
        const reference::Q first = points.front().s + reference::Q(25, 2);
        for (int i = 0; i < 60; ++i) {
            const reference::Q x = first + reference::Q(25 * i, 2);
            const reference::Q y = profile.at(x).elevation + reference::Q(int(random() % 4001) - 2000, 1000);
            const std::string xText = reference::fixed3(x), yText = reference::fixed3(y);
            groundPoints.push_back({std::stod(xText), std::stod(yText)});
            exactGround.emplace_back(reference::decimal(xText), reference::decimal(yText));
        }
        const GroundLine ground(groundPoints);

        // Half-metre stations over a stretch starting at an odd half-metre.
        const reference::Q from = points.front().s + reference::Q(2 * int(random() % 200) + 1, 2);
        const reference::Q to = from + 800;
        StationTableOptions options;
        options.from = std::stod(reference::fixed3(from));
        options.to = std::stod(reference::fixed3(to));
        options.interval = 0.5;
        const auto rows = buildStationTable(a, options, &ground);
        const ReportTable table = stationTableReport(a, rows, &ground);
        const std::vector<std::string> expected = reference::stationTable(profile, from, to, reference::Q(1, 2),
                                                                          exactGround);
        QCOMPARE(table.rows.size(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r)
            QVERIFY2(joined(table.rows[r]) == expected[r],
                     qPrintable(where + QStringLiteral(": ") + QString::fromStdString(joined(table.rows[r]))
                                + QStringLiteral(" / ") + QString::fromStdString(expected[r])));
        figures += int(expected.size()) * 8 + int(points.size()) * 11;
    }
    // Ties are what a rounding of doubles gets wrong about half the time.
    QVERIFY2(reference::ties > 5000, qPrintable(QStringLiteral("%1 ties in %2 figures").arg(reference::ties).arg(figures)));
}

// A point moved a few millimetres: the figures taken over from before the
// move and those worked out again are together the reference's for the
// profile after it, the neighbours whose figures the move changes (grades,
// curves and the straight between them two points on) included.
void TestExactFigures::curveFiguresTakenOverAfterAMove()
{
    std::mt19937_64 random(20261213);
    int moves = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<reference::Point> points = tieRichPoints(random);
        const VerticalAlignment before = buildValid(typedPoints(points));
        const ProfileFigures earlier(before);
        for (std::size_t k = 0; k < points.size(); ++k)
            earlier.curve(k);

        reference::Point& moved = points[random() % points.size()];
        const std::int64_t mm = mpz_class(moved.z * 1000).get_si() + std::int64_t(random() % 9) + 1;
        moved.elevation = millimetres(mm);
        moved.z = reference::decimal(moved.elevation);
        auto built = VerticalAlignment::build(typedPoints(points));
        const auto* after = std::get_if<VerticalAlignment>(&built);
        if (!after)
            continue;  // the move made two curves overlap
        ++moves;
        ProfileFigures figures(*after);
        figures.takeCurvesFrom(earlier);
        const std::vector<std::string> expected = reference::curveTable(reference::Profile(points));
        for (std::size_t k = 0; k < points.size(); ++k) {
            std::vector<ReportCell> row;
            for (std::size_t c = 0; c < curveTableHeader().size(); ++c)
                row.push_back(curveTableCell(figures, k, c));
            QVERIFY2(joined(row, 5) == expected[k],
                     qPrintable(QStringLiteral("alignment %1, point %2: %3 / %4")
                                    .arg(round)
                                    .arg(k + 1)
                                    .arg(QString::fromStdString(joined(row, 5)), QString::fromStdString(expected[k]))));
        }
    }
    QVERIFY(moves > 40);
}

// A typed value is the decimal its double stands for: it rounds as typed,
// ties away from zero, carries into the kilometres.
void TestExactFigures::roundedDecimals_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("station");
    QTest::newRow("just below a kilometre, typed") << 1999.9995 << "2000.000" << "K2+000.000";
    QTest::newRow("half-way up") << 1.0005 << "1.001" << "K0+001.001";
    QTest::newRow("half-way down") << -1.0005 << "-1.001" << "-K0+001.001";
    QTest::newRow("below half-way") << 2.0004999 << "2.000" << "K0+002.000";
    QTest::newRow("a sum's noise") << 0.1 + 0.2 << "0.300" << "K0+000.300";
    QTest::newRow("tiny negative") << -0.0004 << "0.000" << "K0+000.000";
    QTest::newRow("tiny negative half-way") << -0.0005 << "-0.001" << "-K0+000.001";
}

void TestExactFigures::roundedDecimals()
{
    QFETCH(double, typed);
    QFETCH(QString, figure);
    QFETCH(QString, station);
    QCOMPARE(QString::fromStdString(formatFixed3(typed)), figure);
    QCOMPARE(QString::fromStdString(formatStation(typed)), station);
    const Fixed3 rounded = roundedDecimal(typed);
    QCOMPARE(QString::fromStdString(formatStation(rounded)), station);
    // The figure's double reads back as the figure's text, never as -0.
    const double value = rounded.value();
    QVERIFY(!(value == 0 && std::signbit(value)));
    QCOMPARE(QString::fromStdString(formatFixed3(value)), QString::fromStdString(rounded.text()));
}

QTEST_APPLESS_MAIN(TestExactFigures)
#include "tst_exact_figures.moc"
