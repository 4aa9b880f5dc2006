#!/usr/bin/python3
"""Makes a LibreCAD stroke font (.lff) of the outlines of some characters of
a TrueType face, so that LibreCAD shows Chinese texts of a DXF file under the
face name their style asks for (its own fonts hold few simplified characters).
Glyphs come out as outlines, scaled so that capitals are 9 units high, as
LibreCAD's fonts are.

Usage: ttf_to_lff.py FACE.ttf|.ttc OUT.lff CHARACTERS.txt
"""
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class PolylinePen(BasePen):
    """Flattens a glyph's contours to polylines, curves in eight pieces."""

    def __init__(self, glyph_set, scale):
        super().__init__(glyph_set)
        self.scale = scale
        self.lines = []
        self.current = []

    def _point(self, p):
        return (p[0] * self.scale, p[1] * self.scale)

    def _moveTo(self, p):
        self._flush()
        self.current = [self._point(p)]

    def _lineTo(self, p):
        self.current.append(self._point(p))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        for k in range(1, 9):
            t = k / 8
            u = 1 - t
            x = u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0]
            y = u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]
            self.current.append(self._point((x, y)))

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        for k in range(1, 3):
            t = k / 2
            u = 1 - t
            x = u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0]
            y = u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]
            self.current.append(self._point((x, y)))

    def _closePath(self):
        if self.current:
            self.current.append(self.current[0])
        self._flush()

    def _flush(self):
        if len(self.current) > 1:
            self.lines.append(self.current)
        self.current = []


def main():
    face, out, characters = sys.argv[1:4]
    font = TTFont(face, fontNumber=0)
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    cap_height = getattr(font["OS/2"], "sCapHeight", 0) or font["head"].unitsPerEm * 0.7
    scale = 9 / cap_height
    wanted = sorted(set(open(characters, encoding="utf-8").read()) - set("\n\r\t "))
    with open(out, "w", encoding="utf-8") as lff:
        lff.write("# Format:            LibreCAD Font 1\n# Name:              %s\n" % out.rsplit("/", 1)[-1])
        lff.write("# Encoding:          UTF-8\n# LetterSpacing:     1\n# WordSpacing:       6.75\n")
        lff.write("# LineSpacingFactor: 1\n\n")
        for char in wanted:
            name = cmap.get(ord(char))
            if name is None:
                continue
            pen = PolylinePen(glyphs, scale)
            glyphs[name].draw(pen)
            lff.write("[%04x] %s\n" % (ord(char), char))
            for line in pen.lines:
                lff.write(";".join("%.2f,%.2f" % p for p in line) + "\n")
            lff.write("\n")


if __name__ == "__main__":
    main()
