#!/usr/bin/env python3
"""Cuts the sheet's face (FandolFang, a free 仿宋) down to what sheets write and
renames it, so that it can be built into the program and embedded in PDF
files without standing in for the installed face anywhere else.

The cut keeps printable ASCII, the symbols and full-width forms of GB 2312,
all its 6,763 hanzi (place names and terms such as 黏土 need the rarer
level 2 as well), and every character of the given source files (the
sheet's own words); texts beyond those fall back to the system's faces. Only those characters map to glyphs, so a
PDF's text reads back as typed: the whole face maps the Kangxi radicals to
the glyphs of the hanzi they look like, and a PDF writer would take those.

usage: cut_sheet_face.py FONT_FILE NEW_FAMILY OUTPUT [SOURCE...]
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def gb2312(first_row, last_row):
    """The characters of GB 2312's rows first_row to last_row (0xA1-based)."""
    characters = []
    for row in range(first_row, last_row + 1):
        for cell in range(0xA1, 0xFF):
            try:
                characters.append(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return "".join(characters)


def sheet_characters(sources):
    text = "".join(chr(c) for c in range(0x20, 0x7F))
    text += gb2312(0xA1, 0xA9)  # symbols, full-width forms
    text += gb2312(0xB0, 0xF7)  # hanzi, levels 1 and 2
    for source in sources:
        with open(source, encoding="utf-8") as f:
            text += "".join(c for c in f.read() if ord(c) >= 0x80)
    return text


def rename(font, family):
    style = font["name"].getDebugName(2) or "Regular"
    names = {1: family, 3: f"{family} {style}", 4: f"{family} {style}",
             6: f"{family.replace(' ', '')}-{style.replace(' ', '')}", 16: family}
    table = font["name"]
    table.names = [r for r in table.names if r.nameID not in (1, 3, 4, 6, 16, 17)]
    for name_id, value in names.items():
        table.setName(value, name_id, 3, 1, 0x409)
        table.setName(value, name_id, 1, 0, 0)
    # The face's licence asks a changed font to say that it was changed.
    table.setName(f"{family}: FandolFang cut down to the characters of Talvenor's profile sheets and "
                  "renamed, its glyphs unchanged, by files/sheet_face/cut_sheet_face.py each time "
                  "Talvenor is built.", 10, 3, 1, 0x409)


def set_cap_height(font):
    """The face gives no capital or x height; renderers size texts by them."""
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    from fontTools.pens.boundsPen import BoundsPen
    def top(character):
        pen = BoundsPen(glyphs)
        glyphs[cmap[ord(character)]].draw(pen)
        return round(pen.bounds[3])
    os2 = font["OS/2"]
    if os2.version < 2:
        os2.version = 2
    os2.sCapHeight = top("H")
    os2.sxHeight = top("x")


def main():
    font_file, family, output = sys.argv[1:4]
    font = TTFont(font_file)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=sheet_characters(sys.argv[4:]))
    subsetter.subset(font)
    set_cap_height(font)
    rename(font, family)
    font.save(output)


if __name__ == "__main__":
    main()
