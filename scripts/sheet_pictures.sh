#!/usr/bin/env bash
# Makes the two pictures of the profile sheets in the README from the sample
# 80 km/h alignment with its ground line and the features of
# tests/support/sheet_sample.h: the first PDF page as rendered by poppler, and the
# DXF file as LibreCAD shows it under a virtual display.
# Usage: scripts/sheet_pictures.sh [PDF.png] [DXF.png]
#        (default docs/profile-sheet.png and docs/profile-sheet-dxf.png)
# LibreCAD draws texts in stroke fonts of its own, which hold no simplified
# Chinese characters: the characters of the file are outlined from the
# sheets' own face (the cut of FandolFang built into the program, as the PDF
# has it), under the name of the text style's face, for it to find.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
pdf_png="${1:-$root/docs/profile-sheet.png}"
dxf_png="${2:-$root/docs/profile-sheet-dxf.png}"
source "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" xvfb xauth xdotool \
  imagemagick poppler-utils python3-ezdxf librecad
"$root/scripts/build.sh" >/dev/null
writer="$root/build/tests/write_sample_sheets"

source "$root/scripts/xvfb_session.sh"

# The PDF's first sheet at 110 dpi.
QT_QPA_PLATFORM=offscreen "$writer" "$root/docs/examples" "$work/sheets.pdf"
pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$work/sheets.pdf" "$work/page"
cp "$work/page.png" "$pdf_png"
echo "saved $pdf_png"

# The DXF file in LibreCAD, the face for its Chinese made first.
QT_QPA_PLATFORM=offscreen "$writer" "$root/docs/examples" "$work/sheets.dxf"
mkdir -p "$work/fonts"
/usr/bin/python3 - "$work/sheets.dxf" "$work/characters.txt" <<'PY'
import sys
import ezdxf
from ezdxf.lldxf.encoding import decode_dxf_unicode
characters = set()
for text in ezdxf.readfile(sys.argv[1]).modelspace().query("TEXT"):
    characters.update(decode_dxf_unicode(text.dxf.text))
open(sys.argv[2], "w", encoding="utf-8").write("".join(sorted(characters)))
PY
face="$root/build/files/sheet_face/fang.otf"
/usr/bin/python3 "$root/scripts/ttf_to_lff.py" "$face" "$work/fonts/fangsong.lff" "$work/characters.txt"

start_xvfb 1600x1000x24
mkdir -p "$XDG_CONFIG_HOME/LibreCAD"
cat > "$XDG_CONFIG_HOME/LibreCAD/LibreCAD.conf" <<CONF
[Appearance]
Language=zh_cn
LanguageCmd=zh_cn

[Defaults]
Unit=Millimeter

[Geometry]
WindowWidth=1600
WindowHeight=1000
WindowX=0
WindowY=0

[Paths]
Fonts=$work/fonts

[Startup]
FirstLoad=0
CONF
librecad "$work/sheets.dxf" >/dev/null 2>&1 &
pids+=($!)
POLL_SECONDS=60 poll xdotool search --onlyvisible --name 'sheets.dxf'
# LibreCAD opens on the first sheet with the next beside it. Its drawing of
# the outlined texts takes a while, and it gives no sign when done.
sleep 12
xdotool mousemove 1590 990
sleep 2
import -window root "$dxf_png"
echo "saved $dxf_png"
