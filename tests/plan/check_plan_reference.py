"""Checks the route in plan against the independent reference of
plan_reference.py, case by case (cases/*.csv):

- every figure of `talvenor-profile plan` (直线、曲线及转角表): the station,
  coordinates, deflection, R, Ls, A, T1, T2, L, E, J, the main points, the
  straight, the leg and its azimuth, each as the reference rounds it (half
  away from zero to three decimals, angles to the second);
- the rows of `talvenor-profile coords` (逐桩坐标表): the multiples of the
  step and every main point, with X, Y and the azimuth as the reference
  rounds them;
- the centreline at several hundred stations with every digit the engine
  has (print_plan_points), within 1 µm and 1e-9 rad: the program's promise
  is 0.1 mm.

A printed figure whose reference lies within 1 µm (or 1e-4″) of a rounding
boundary may be either neighbour.

Usage: check_plan_reference.py TALVENOR_PROFILE PRINT_PLAN_POINTS CASES_DIR
"""
import csv
import io
import os
import random
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plan_reference as ref  # noqa: E402

mp = ref.mp
TOOL, PROBE, CASES = sys.argv[1], sys.argv[2], sys.argv[3]
# file, start station (m), coordinate table step (m)
CASES_RUN = [
    ("circular.csv", 0, 20),
    ("symmetric.csv", 0, 20),
    ("unsymmetric.csv", 0, 10),
    ("joined.csv", 0, 25),
    ("hairpin.csv", 0, 5),
    ("route.csv", 12345.678, 20),
]
MICRO = mp.mpf("1e-6")


def run(*arguments):
    done = subprocess.run([TOOL, *arguments], capture_output=True, check=True)
    return list(csv.reader(io.StringIO(done.stdout.decode("utf-8"))))


def station_text(text):
    m = re.fullmatch(r"K(\d+)\+(\d{3}\.\d{3})", text)
    assert m, text
    return int(m.group(1)) * 1000 + mp.mpf(m.group(2))


def seconds_of(text):
    m = re.fullmatch(r"(\d+)°(\d\d)′(\d\d)″", text)
    assert m, text
    return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3))


def rounded(value, unit):
    """value / unit rounded half away from zero, and whether value lies
    within the tolerance of a half-way point (either neighbour is right)."""
    scaled = abs(value) / unit
    whole = int(mp.floor(scaled + mp.mpf("0.5")))
    tie = abs(scaled - mp.floor(scaled) - mp.mpf("0.5")) * unit < (MICRO if unit == mp.mpf("0.001") else mp.mpf("1e-4"))
    sign = -1 if value < 0 else 1
    return sign * whole, tie


class Figures(unittest.TestCase):
    def assert_figure(self, text, value, what):
        printed = mp.mpf(text)
        expected, tie = rounded(value, mp.mpf("0.001"))
        got = int(mp.nint(printed * 1000))
        if tie:
            self.assertLessEqual(abs(got - expected), 1, what)
        else:
            self.assertEqual(got, expected, f"{what}: printed {text}, reference {mp.nstr(value, 15)}")

    def assert_station(self, text, value, what):
        self.assert_figure(mp.nstr(station_text(text), 20), value, what)

    def assert_angle(self, text, radians, what, azimuth=False):
        seconds = mp.degrees(radians) * 3600
        expected, tie = rounded(seconds, mp.mpf(1))
        if azimuth:
            expected %= 360 * 3600
        got = seconds_of(text)
        if tie:
            self.assertLessEqual(min(abs(got - expected), 360 * 3600 - abs(got - expected)), 1, what)
        else:
            self.assertEqual(got, expected, f"{what}: printed {text}, reference {mp.nstr(seconds, 15)}″")

    def check_case(self, name, start, step):
        path = os.path.join(CASES, name)
        route = ref.Route(ref.read_plan(path), start)
        start_option = ["--start", str(start)] if start else []
        self.check_curve_table(route, run("plan", path, *start_option), name)
        self.check_coordinates(route, run("coords", path, "--step", str(step), *start_option), step, name)
        self.check_centreline(route, path, start, name)

    def check_curve_table(self, route, table, name):
        header, rows = table[0], table[1:]
        self.assertEqual(len(rows), len(route.points))
        col = {h: k for k, h in enumerate(header)}
        for k, row in enumerate(rows):
            what = f"{name} {row[0]}"
            point = route.points[k]
            self.assertEqual(row[0], point[0])
            self.assert_station(row[col["交点桩号"]], route.station[k], what + " 交点桩号")
            self.assert_figure(row[col["X"]], point[1], what + " X")
            self.assert_figure(row[col["Y"]], point[2], what + " Y")
            last = k + 1 == len(route.points)
            if not last:
                length, azimuth = route.legs[k]
                self.assert_figure(row[col["直线长度"]], route.straight[k], what + " 直线长度")
                self.assert_figure(row[col["交点间距"]], length, what + " 交点间距")
                self.assert_angle(row[col["方位角"]], azimuth, what + " 方位角", azimuth=True)
            c = route.curves[k]
            curve_columns = ["转角（左）", "转角（右）", "半径R", "切线长T1", "切线长T2", "曲线长L", "外距E", "ZH（ZY）"]
            if c is None:
                for h in curve_columns:
                    self.assertEqual(row[col[h]], "", what + " " + h)
                continue
            turn, other = ("转角（右）", "转角（左）") if route.turn[k] > 0 else ("转角（左）", "转角（右）")
            self.assert_angle(row[col[turn]], route.alpha[k], what + " 转角")
            self.assertEqual(row[col[other]], "")
            self.assert_figure(row[col["半径R"]], c.R, what + " R")
            self.assert_figure(row[col["缓和曲线Ls1"]], c.ls1, what + " Ls1")
            self.assert_figure(row[col["缓和曲线Ls2"]], c.ls2, what + " Ls2")
            for label, ls in (("参数A1", c.ls1), ("参数A2", c.ls2)):
                if ls > 0:
                    self.assert_figure(row[col[label]], mp.sqrt(c.R * ls), what + " " + label)
                else:
                    self.assertEqual(row[col[label]], "")
            self.assert_figure(row[col["切线长T1"]], c.T1, what + " T1")
            self.assert_figure(row[col["切线长T2"]], c.T2, what + " T2")
            self.assert_figure(row[col["曲线长L"]], c.L, what + " L")
            self.assert_figure(row[col["外距E"]], c.E, what + " E")
            self.assert_figure(row[col["校正值J"]], c.T1 + c.T2 - c.L, what + " J")
            columns = {"ZH": "ZH（ZY）", "ZY": "ZH（ZY）", "HY": "HY", "QZ": "QZ", "YH": "YH", "HZ": "HZ（YZ）",
                       "YZ": "HZ（YZ）"}
            main = dict(route.main_points(k))
            for label, column in columns.items():
                if label in main:
                    self.assert_station(row[col[column]], main[label], what + " " + label)
            if c.ls1 == 0:
                self.assertEqual(row[col["HY"]], "")
            if c.ls2 == 0:
                self.assertEqual(row[col["YH"]], "")

    def check_coordinates(self, route, table, step, name):
        header, rows = table[0], table[1:]
        self.assertEqual(header, ["桩号", "X", "Y", "方位角", "备注"])
        # The rows the reference expects: main points by their remarks, and
        # the multiples of the step in between.
        expected = {}
        for k in range(1, len(route.points) - 1):
            if route.curves[k]:
                for label, s in route.main_points(k):
                    expected.setdefault(str(rounded(s, mp.mpf("0.001"))[0]), []).append((f"{route.points[k][0]} {label}", s))
        expected.setdefault(str(rounded(route.start, mp.mpf("0.001"))[0]), []).insert(0, ("起点", route.start))
        expected.setdefault(str(rounded(route.end, mp.mpf("0.001"))[0]), []).append(("终点", route.end))
        first = int(mp.ceil(route.start / step))
        last = int(mp.floor(route.end / step))
        multiples = [mp.mpf(k) * step for k in range(first, last + 1)]
        self.assertEqual(len(rows), len(expected) + sum(1 for s in multiples if str(rounded(s, mp.mpf("0.001"))[0]) not in expected),
                         name + " rows")
        previous = None
        for row in rows:
            s = station_text(row[0])
            if previous is not None:
                self.assertGreater(s, previous)
            previous = s
            key = str(rounded(s, mp.mpf("0.001"))[0])
            if key in expected:
                remarks = expected[key]
                self.assertEqual(row[4], "、".join(r for r, _ in remarks), name + " " + row[0])
                at = remarks[0][1]
            else:
                self.assertEqual(row[4], "", name + " " + row[0])
                at = s
                self.assertEqual((s / step) % 1, 0, name + " " + row[0] + " not a multiple")
            x, y, azimuth, _ = route.at(at)
            self.assert_station(row[0], at, name + " 桩号")
            self.assert_figure(row[1], x, f"{name} {row[0]} X")
            self.assert_figure(row[2], y, f"{name} {row[0]} Y")
            self.assert_angle(row[3], azimuth, f"{name} {row[0]} 方位角", azimuth=True)

    def check_centreline(self, route, path, start, name):
        rng = random.Random(name)
        boundaries = [route.start, route.end]
        for k in range(1, len(route.points) - 1):
            if route.curves[k]:
                boundaries += [s for label, s in route.main_points(k) if label != "QZ"]
        stations = list(boundaries)
        stations += [b + d for b in boundaries for d in (mp.mpf("-0.01"), mp.mpf("0.01"))]
        span = route.end - route.start
        stations += [route.start + span * mp.mpf(rng.random()) for _ in range(300)]
        stations = sorted(s for s in stations if route.start <= s <= route.end)
        text = "\n".join(mp.nstr(s, 20, strip_zeros=False) for s in stations) + "\n"
        done = subprocess.run([PROBE, path, str(start)], input=text.encode(), capture_output=True, check=True)
        lines = done.stdout.decode().split("\n")
        worst = mp.mpf(0)
        for line in lines:
            if not line:
                continue
            s, x, y, azimuth, curvature = (mp.mpf(v) for v in line.split())
            rx, ry, raz, rk = route.at(s)
            off = mp.hypot(x - rx, y - ry)
            worst = max(worst, off)
            self.assertLess(off, MICRO, f"{name} at {mp.nstr(s, 12)}: {mp.nstr(off, 3)} m off")
            turn = abs((azimuth - raz + mp.pi) % (2 * mp.pi) - mp.pi)
            self.assertLess(turn, mp.mpf("1e-9"), f"{name} azimuth at {mp.nstr(s, 12)}")
            # At an element boundary the curvature is either side's.
            sides = [rk]
            if any(abs(s - b) < mp.mpf("1e-9") for b in boundaries):
                sides += [route.at(s + d)[3] for d in (mp.mpf("-1e-12"), mp.mpf("1e-12"))]
            self.assertLess(min(abs(curvature - k) for k in sides), mp.mpf("1e-9"), f"{name} curvature at {mp.nstr(s, 12)}")
        print(f"{name}: {len(stations)} stations, worst {mp.nstr(worst * 1e9, 3)} nm", file=sys.stderr)


def make_test(case):
    def test(self):
        self.check_case(*case)
    return test


for case in CASES_RUN:
    setattr(Figures, "test_" + case[0].split(".")[0], make_test(case))

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
