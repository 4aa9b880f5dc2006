"""Reads the sample sheets' DXF file back with ezdxf and checks what a CAD
program would find in it: the version and units, one layer for each kind of
thing, the Chinese text style, the texts (Chinese included), and distances
measured on the drawing against the scale (1:2000 along the road, 1:200 for
elevations: 200 m of road is 100 mm, 1 m of height 5 mm).

Usage: check_sheet_dxf.py WRITE_SAMPLE_SHEETS EXAMPLES_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode

WRITER, EXAMPLES = sys.argv[1], sys.argv[2]
LAYERS = ["FRAME", "GRID", "GROUND_LINE", "DESIGN_LINE", "CURVE_ELEMENTS", "FEATURES", "BANDS", "TEXT"]
# A3 sheets side by side, 20 mm apart; the first chainage of a sheet is
# 25 + 24 + 4 = 53 mm right of its left edge.
SHEET_PITCH = 420 + 20
DATA_LEFT = 53
TOLERANCE = 1e-6


def close(a, b):
    return abs(a - b) < TOLERANCE


class SheetDxf(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        path = os.path.join(cls.scratch.name, "sheets.dxf")
        subprocess.run([WRITER, EXAMPLES, path], check=True)
        cls.doc = ezdxf.readfile(path)
        cls.msp = cls.doc.modelspace()
        cls.texts = [(decode_dxf_unicode(t.dxf.text), t) for t in cls.msp.query("TEXT")]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def texts_reading(self, content):
        return [t for text, t in self.texts if text == content]

    def test_version_and_units(self):
        self.assertEqual(self.doc.dxfversion, "AC1015")
        self.assertEqual(self.doc.header["$INSUNITS"], 4)  # millimetres
        self.assertEqual(self.doc.header["$MEASUREMENT"], 1)

    def test_one_layer_for_each_kind(self):
        names = {layer.dxf.name for layer in self.doc.layers}
        for name in LAYERS:
            self.assertIn(name, names)
            self.assertTrue(len(self.msp.query('*[layer=="%s"]' % name)) > 0, name)
        self.assertEqual({e.dxf.layer for e in self.msp}, set(LAYERS))
        # Every text on the text layer, nothing else there.
        self.assertEqual({e.dxftype() for e in self.msp.query('*[layer=="TEXT"]')}, {"TEXT"})

    def test_chinese_text_style(self):
        style = self.doc.styles.get("FANGSONG")
        self.assertEqual(style.dxf.font, "simfang.ttf")
        self.assertAlmostEqual(style.dxf.width, 0.7)
        for _, text in self.texts:
            self.assertEqual(text.dxf.style, "FANGSONG")
            self.assertAlmostEqual(text.dxf.width, 0.7)

    def test_texts(self):
        pages = self.texts_reading("纵断面设计图")
        self.assertGreater(len(pages), 1)
        count = len(pages)
        for k in range(count):
            self.assertEqual(len(self.texts_reading("第 %d 页  共 %d 页" % (k + 1, count))), 1)
        for expected in ["某某至某某公路改建工程", "横 1:2000  竖 1:200", "直线及平曲线", "里程桩号", "地面高程",
                         "设计高程", "填挖高度", "坡度(%)", "坡长(m)", "地质概况", "石门河中桥 4-20 m 空心板",
                         "K4+220～K4+300 最低 156.200", "R=8000", "T=140.000", "E=1.225",
                         "L=280.000", "2.100%", "520.000", "最高点", "最低点", "卵石土，稍密"]:
            self.assertTrue(self.texts_reading(expected), expected)

    def test_frames_side_by_side(self):
        frames = [p for p in self.msp.query('LWPOLYLINE[layer=="FRAME"]') if p.closed]
        inner = sorted(min(x for x, *_ in p.get_points()) for p in frames
                       if close(max(x for x, *_ in p.get_points()) - min(x for x, *_ in p.get_points()), 390))
        count = len(self.texts_reading("纵断面设计图"))
        self.assertEqual(len(inner), count)
        for k, left in enumerate(inner):
            self.assertTrue(close(left, 25 + k * SHEET_PITCH), left)

    def station_x(self, station):
        """The x of a station's label in the 里程桩号 band (written upright)."""
        found = [t.dxf.align_point.x for t in self.texts_reading(station) if close(t.dxf.rotation, 90)]
        self.assertTrue(found, station)
        return found

    def test_stations_measure_true(self):
        # 200 m of road is 100 mm of paper at 1:2000.
        self.assertTrue(close(self.station_x("K3+500")[0] - self.station_x("K3+300")[0], 100))
        self.assertTrue(close(self.station_x("K3+200")[0], DATA_LEFT))
        # The second sheet starts at K3+900: K4+000 is 50 mm into its chainages.
        self.assertIn(True, [close(x, SHEET_PITCH + DATA_LEFT + 50) for x in self.station_x("K4+000")])

    def test_elevations_measure_true(self):
        # From K3+200 (152.400 m) to K3+500 (158.700 m) on the 2.1 % grade:
        # 150 mm along, 6.3 m x 5 mm = 31.5 mm up.
        def design_y(x):
            ys = []
            for line in self.msp.query('LWPOLYLINE LINE[layer=="DESIGN_LINE"]'):
                points = ([(line.dxf.start.x, line.dxf.start.y), (line.dxf.end.x, line.dxf.end.y)]
                          if line.dxftype() == "LINE" else [(p[0], p[1]) for p in line.get_points()])
                for (x0, y0), (x1, y1) in zip(points, points[1:]):
                    if x0 - TOLERANCE <= x <= x1 + TOLERANCE and x1 > x0:
                        ys.append(y0 + (y1 - y0) * (x - x0) / (x1 - x0))
            self.assertTrue(ys, x)
            return ys[0]
        self.assertAlmostEqual(design_y(DATA_LEFT + 150) - design_y(DATA_LEFT), 31.5, places=6)
        # The design line is thick, the ground line thin, the tangents dashed.
        self.assertEqual({e.dxf.lineweight for e in self.msp.query('*[layer=="DESIGN_LINE"]')}, {50})
        self.assertEqual({e.dxf.lineweight for e in self.msp.query('*[layer=="GROUND_LINE"]')}, {18})
        self.assertTrue(self.msp.query('*[layer=="CURVE_ELEMENTS" & linetype=="DASHED"]'))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
