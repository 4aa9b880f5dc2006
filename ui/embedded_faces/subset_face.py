#!/usr/bin/env python3
"""Cuts one face down to the characters the window shows in it and renames it,
so that it can be built into the program and registered beside the system's
faces without standing in for them anywhere else.

usage: subset_face.py CENSUS FAMILY FONT_FILE NEW_FAMILY OUTPUT [ALIAS...]
  CENSUS      lines "<family>\t<characters>" from face_census
  FAMILY      the face to cut, as the census names it (a collection's member
              is picked by this name)
  ALIAS       the window's typefaces the cut stands in for; they become the
              cut's family names in Chinese locales, so that the toolkit finds
              the cut under the typeface's own name without a search through
              the system's fonts
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


# FreeType's auto-hinter, which draws these unhinted faces at the desktop's
# usual "slight" hinting, sets its alignment zones and stem widths from these
# reference characters (its CJK and Latin blue strings and standard
# characters). A cut without them would be drawn a pixel off here and there;
# with them it draws exactly as the whole face.
HINTER_REFERENCE = (
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊"
    "军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说"
    "主些因它想意理生當看着置者自著裡过还进進過道還里面"
    "田囗"
    "THEZOCQSHEZLOCUSfijkdbhxzroescpqgjyoO0"
)


# fontconfig reckons a face to serve English, which the toolkit takes for the
# Latin writing system, only when it holds every letter of English: A-Z, a-z
# and the accented letters of words English borrows. The toolkit measures a
# caption's lines in one script and shapes its Han characters in another, and
# shares one font engine between the two only for a face that serves Latin;
# a cut without these letters is loaded twice per caption font at start-up.
ENGLISH_LETTERS = (
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "\u00c0\u00c7\u00c8\u00c9\u00ca\u00cb\u00ce\u00cf\u00d1\u00d4\u00d6"
    "\u00e0\u00e7\u00e8\u00e9\u00ea\u00eb\u00ee\u00ef\u00f1\u00f4\u00f6"
)


# The cut keeps the whole face's bounds, flags and coverage bits, from which
# the renderer takes line metrics and the writing systems the face serves.
KEEP_METRICS = {"recalcBBoxes": False, "recalcTimestamp": False}


def characters_for(census_path, family):
    with open(census_path, encoding="utf-8") as census:
        for line in census:
            name, _, characters = line.rstrip("\n").partition("\t")
            if name == family:
                return characters
    sys.exit(f"subset_face: the window shows nothing in {family}")


def open_face(path, family):
    if path.lower().endswith((".ttc", ".otc")):
        for number, face in enumerate(TTCollection(path).fonts):
            if face["name"].getDebugName(1) == family:
                return TTFont(path, fontNumber=number, **KEEP_METRICS)
        sys.exit(f"subset_face: {path} holds no face named {family}")
    return TTFont(path, **KEEP_METRICS)


# Windows language IDs of the Chinese locales that carry the aliases.
ALIAS_LANGUAGES = (0x0804, 0x0404, 0x0C04, 0x1004)


def rename(font, whole_family, family, aliases):
    style = font["name"].getDebugName(2) or "Regular"
    names = {1: family, 3: f"{family} {style}", 4: f"{family} {style}",
             6: f"{family.replace(' ', '')}-{style.replace(' ', '')}", 16: family}
    table = font["name"]
    table.names = [r for r in table.names if r.nameID not in (1, 4, 16) or r.langID == 0x409
                   or r.platformID != 3]
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]
    if len(aliases) > len(ALIAS_LANGUAGES):
        sys.exit("subset_face: too many aliases")
    for alias, language in zip(aliases, ALIAS_LANGUAGES):
        table.setName(alias, 1, 3, 1, language)
    # The faces' licences ask a changed font to say how and when it was changed.
    table.setName(f"{family}: {whole_family} cut down to the characters of Talvenor's main "
                  "window and renamed, its glyphs unchanged, by ui/embedded_faces/subset_face.py "
                  "each time Talvenor is built.", 10, 3, 1, 0x409)


def main():
    census, family, font_file, new_family, output = sys.argv[1:6]
    aliases = sys.argv[6:]
    font = open_face(font_file, family)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.prune_unicode_ranges = False
    options.recalc_bounds = False
    options.recalc_max_context = False
    # Keep embedded bitmaps: the renderer may draw small sizes from them.
    options.drop_tables = [t for t in options.drop_tables if t not in ("EBDT", "EBLC", "EBSC")]
    options.drop_tables.append("BDF ")
    flags = font["head"].flags
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters_for(census, family) + HINTER_REFERENCE
                        + ENGLISH_LETTERS)
    subsetter.subset(font)
    font["head"].flags = flags
    rename(font, family, new_family, aliases)
    font.save(output)


if __name__ == "__main__":
    main()
