#!/usr/bin/env bash
# Re-takes the user guide's pictures (docs/guide/*.png) from the real program
# under a virtual X display, driven by keys and the mouse as a user would, with
# the sample 80 km/h job in docs/examples/; the sheet is the first page of the
# command-line tool's PDF and the terminal picture is that tool's own output
# set in a terminal's colours. Each picture is reduced to a palette PNG.
# Usage: scripts/guide_pictures.sh
# TALVENOR_PROGRAM and TALVENOR_PROFILE_TOOL use programs built elsewhere, unbuilt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/guide"
examples="$root/docs/examples"
program="${TALVENOR_PROGRAM:-$root/build/app/talvenor}"
tool="${TALVENOR_PROFILE_TOOL:-$root/build/cli/talvenor-profile}"
if [ -z "${TALVENOR_PROGRAM:-}" ]; then
  source "$root/scripts/packages.sh"
  "$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" \
    xvfb xauth imagemagick xdotool poppler-utils fonts-wqy-microhei
  "$root/scripts/build.sh" >/dev/null
fi
mkdir -p "$out"

source "$root/scripts/xvfb_session.sh"
start_xvfb 1280x800x24

# A palette PNG: a fraction of the size of a true-colour screenshot.
reduce() {
  convert "$1" -dither None -colors 128 PNG8:"$1"
}

# Saves the area of the root window from x, y (relative to `window`) of the
# given size, or the whole window.
snap() {
  local window="$1" file="$2" dx="${3:-0}" dy="${4:-0}" w="${5:-}" h="${6:-}"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${w:-$WIDTH}x${h:-$HEIGHT}+$((X + dx))+$((Y + dy))" +repage "$out/$file"
  reduce "$out/$file"
  echo "saved docs/guide/$file"
}

wait_window() {
  poll xdotool search --onlyvisible --name "$1"
  xdotool search --onlyvisible --name "$1" | head -n1
}

# Chooses a file in the program's own file dialog.
answer_dialog() {
  poll xdotool search --onlyvisible --name "$1"
  xdotool type -- "$2"
  xdotool key Return
  poll sh -c "! xdotool search --onlyvisible --name '$1'"
}

# The main window after the crest example, its context menu open on a label.
"$program" &
pids+=($!)
poll xdotool search --onlyvisible --pid "${pids[-1]}"
main=$(xdotool search --onlyvisible --pid "${pids[-1]}" | head -n1)
xdotool windowfocus --sync "$main"
for text in 1000 100 10 2 -1 1100; do
  xdotool type -- "$text"
  xdotool key Tab
done
xdotool key shift+Tab Return
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 60)) $((Y + 12)) click 3
sleep 0.5   # the menu's fade-in
snap "$main" main-window.png
xdotool key Escape
kill "${pids[-1]}"
unset 'pids[-1]'

# The profile window with the sample job: points, ground line, controls.
"$program" "$examples/alignment_80kmh.csv" &
pids+=($!)
profile=$(wait_window '纵断面与逐桩高程表')
xdotool windowsize --sync "$profile" 1200 760
xdotool windowfocus --sync "$profile"
xdotool key alt+f Down Down Down Down Return   # 导入地面线…
answer_dialog '导入地面线' "$examples/ground_80kmh.csv"
xdotool windowfocus --sync "$profile"
xdotool key alt+f Down Down Down Down Down Down Down Down Down Down Return   # 导入控制点与构造物…
answer_dialog '导入控制点' "$examples/controls_80kmh.csv"
xdotool windowfocus --sync "$profile"
xdotool key Down Down Down Down   # the fifth point, selected in the drawing too
sleep 0.5
snap "$profile" profile-window.png

# The drawing, the selected point moved a step on and back with the keyboard
# so that its label shows; the drawing is the window's upper right part.
xdotool key F6 Right Left
sleep 0.3
snap "$profile" profile-drawing.png 770 60 430 240
xdotool key ctrl+z ctrl+z

# The file menu; the second Esc leaves the menu bar.
xdotool key alt+f
sleep 0.5
snap "$profile" file-menu.png 0 0 640 560
xdotool key Escape Escape

# The design check at 100 km/h, then the controls along the line: F6 moves
# from the drawing to the tables, Ctrl+Tab from tab to tab.
xdotool key F6 ctrl+Tab ctrl+Tab   # 设计检查
xdotool key alt+s Up               # 设计速度: from 80 to 100 km/h
sleep 0.5
snap "$profile" design-check.png
xdotool key Tab ctrl+Tab           # 沿线控制点与构造物 (from the findings, as the speed box keeps Ctrl+Tab)
sleep 0.5
snap "$profile" route-features.png

# 图纸设置…
xdotool key alt+f Down Down Down Down Down Down Down Down Down Down Down Down Return
settings=$(wait_window '^图纸设置$')
sleep 0.3
snap "$settings" sheet-settings.png
xdotool key Escape

# The first sheet of the sample job, as the command-line tool draws it.
"$tool" convert "$examples/alignment_80kmh.csv" "$work/job.xml" \
  --ground "$examples/ground_80kmh.csv" --controls "$examples/controls_80kmh.csv"
"$tool" sheet "$work/job.xml" --title 示例公路 --number S3-1 -o "$work/sheet.pdf"
pdftoppm -png -r 70 -f 1 -l 1 -singlefile "$work/sheet.pdf" "$work/sheet"
cp "$work/sheet.png" "$out/sheet.png"
reduce "$out/sheet.png"
echo "saved docs/guide/sheet.png"

# talvenor-profile check in a terminal's colours.
{
  echo '$ talvenor-profile check 项目.xml --speed 120'
  "$tool" check "$work/job.xml" --speed 120 && status=0 || status=$?
  echo '$ echo $?'
  echo "$status"
} >"$work/terminal.txt"
convert -background '#2e3436' -fill '#eeeeec' -font 'WenQuanYi-Micro-Hei' -pointsize 14 \
  -interline-spacing 4 -bordercolor '#2e3436' -border 16 label:"$(cat "$work/terminal.txt")" "$out/command-line.png"
reduce "$out/command-line.png"
echo "saved docs/guide/command-line.png"
