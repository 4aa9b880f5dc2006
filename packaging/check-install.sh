#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what the desktop sees:
# the entry and the AppStream data pass their validators, the program the
# entry starts and the icon it names are there in every size, each program
# has its manual pages in English and Chinese, compressed reproducibly, the
# licence is named where Debian and AppStream look for it, each embedded
# caption face has its licence text beside the program, and the user guide is
# in the documentation folder with every picture it shows.
# Usage: check-install.sh BUILD_DIR "ICON_SIZES" "EMBEDDED_FACE_FILES"
# Exits 77 (skipped) when a validator is not installed.
set -euo pipefail
build="$1"
read -ra sizes <<<"${2//;/ }"
read -ra faces <<<"${3//;/ }"
id=io.github.talvenor.Talvenor

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (desktop-file-utils, appstream)"
    exit 77
  fi
done

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

fail() { echo "FAIL: $*" >&2; exit 1; }
# The entry and each of its actions start a program that is installed.
while read -r program; do
  [ -x "$prefix/bin/$program" ] || fail "the entry starts $program, which is not in bin"
done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
grep -q '^Exec=talvenor --profile$' "$entry" || fail "the entry has no action that starts the profile designer"
icon="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
for size in "${sizes[@]}"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  # PNG header: width and height as big-endian 32-bit numbers at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x$height"
done
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" || fail "the LandXML type does not load"
  grep -q '^application/x-landxml' "$prefix/share/mime/types" || fail "LandXML type not registered"
fi
for program in "$prefix"/bin/*; do
  for folder in man1 zh_CN/man1; do
    page="$prefix/share/man/$folder/$(basename "$program").1.gz"
    [ -f "$page" ] || fail "no manual page $folder/$(basename "$page")"
    gzip -t "$page" || fail "$page is not gzip data"
    # gzip header: no file name flag (bit 3 of byte 3) and a zero time (bytes 4-7).
    read -r flags time < <(od -An -tu1 -j3 -N5 "$page" | awk '{print $1, $2 + $3 + $4 + $5}')
    [ $((flags & 8)) -eq 0 ] && [ "$time" -eq 0 ] || fail "$page keeps its name or time"
  done
done
grep -q '^License: GPL-3+$' "$prefix/share/doc/talvenor/copyright" || fail "the copyright file names no GPL-3+"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream data names another licence"
licences=("$prefix"/share/doc/talvenor/fonts/*.copyright)
[ "${#faces[@]}" -eq 0 ] || [ -f "${licences[0]}" ] || fail "embedded faces without licence texts"
[ "${#faces[@]}" -eq 0 ] || [ "${#licences[@]}" -eq "${#faces[@]}" ] ||
  fail "${#faces[@]} embedded faces, ${#licences[@]} licence texts"
guide="$prefix/share/doc/talvenor/用户手册.md"
[ -f "$guide" ] || fail "no user guide in share/doc/talvenor"
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$guide" | sed 's/.*(\(.*\))/\1/')
[ -n "$pictures" ] || fail "the user guide shows no picture"
for picture in $pictures; do
  [ -f "$prefix/share/doc/talvenor/$picture" ] || fail "the user guide's $picture is not installed"
done
echo "install checks passed in $prefix"
