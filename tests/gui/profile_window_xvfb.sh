#!/usr/bin/env bash
# Drives the real program under a virtual X display with real key and mouse
# events: the main window's context menu and F2 open the profile window, a
# profile is typed into the points table, rows are pasted from the clipboard
# as a spreadsheet copies them, undone, and the station table is exported
# through the file dialog each time; the exported files are checked.
# Usage: tests/gui/profile_window_xvfb.sh path/to/talvenor
# Needs Xvfb, xdotool and xclip.
set -euo pipefail
program="$(realpath "$1")"
source "$(dirname "$0")/../../scripts/xvfb_session.sh"

# On failure, FAIL_SCREENSHOT=path.png keeps a picture of the screen.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${FAIL_SCREENSHOT:-}" ]; then import -window root "$FAIL_SCREENSHOT" || true; fi
  exit 1
}

start_xvfb 1600x1000x24

"$program" >"$work/program.log" 2>&1 &
pids+=($!)
main=$(poll xdotool search --onlyvisible --name '^Talvenor$' && xdotool search --onlyvisible --name '^Talvenor$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$main")"   # X, Y, WIDTH, HEIGHT

# The context menu of the main window's background holds the one entry; it
# opens the profile window.
xdotool mousemove $((X + 6)) $((Y + 6)) click 1
xdotool mousemove $((X + 6)) $((Y + 6)) click 3
poll sh -c "xdotool search --onlyvisible --class talvenor | wc -l | grep -qv '^1$'"
xdotool key Down Return
poll xdotool search --onlyvisible --name '纵断面与逐桩高程表'
profile=$(xdotool search --onlyvisible --name '纵断面与逐桩高程表' | head -n1)

# F2 in the main window raises the same window, never a second one.
xdotool windowfocus --sync "$main"
xdotool key F2
poll sh -c "test \"\$(xdotool getwindowfocus)\" = $profile"
test "$(xdotool search --onlyvisible --name '纵断面与逐桩高程表' | wc -l)" = 1 || fail "a second profile window"

# A profile typed as a designer would: chainage, Tab, elevation, Tab, radius.
xdotool windowfocus --sync "$profile"
for cell in 0 100 0 K0+500 110 3000 1000 105 0; do
  xdotool type --delay 20 -- "$cell"
  xdotool key Tab
done

# Keys reach whatever window has the focus when they arrive, and a slow
# (instrumented) program maps a menu or a dialog well before it takes the
# focus: each step waits for the window it types into.
visible_windows() { xdotool search --onlyvisible --class talvenor 2>/dev/null | wc -l; }
open_menu() {  # $1: the key that opens it
  local before
  before=$(visible_windows)
  xdotool key "$1"
  poll sh -c "test \$(xdotool search --onlyvisible --class talvenor | wc -l) -gt $before"
}
wait_for_focus() {  # $1: the window's title
  poll xdotool search --onlyvisible --name "$1"
  local window
  window=$(xdotool search --onlyvisible --name "$1" | head -n1)
  poll sh -c "test \"\$(xdotool getwindowfocus)\" = $window"
}

export_stations() {  # $1: file name to type into the dialog
  open_menu alt+f
  xdotool key Down Down Down Down Down Return
  wait_for_focus '导出逐桩高程表'
  xdotool type --delay 10 -- "$work/$1"
  xdotool key Return
  poll test -s "$work/$1"
}

export_stations typed.csv
grep -q 'K0+500.000' "$work/typed.csv" || fail "typed profile: no K0+500 row"
# Grades 2 % and -1 %, R 3000 m: E 0.3375 m under the grade change point.
grep 'K0+500.000' "$work/typed.csv" | grep -q ',109\.66[23],' || fail "typed profile: wrong design elevation at K0+500"
grep -q 'K1+500' "$work/typed.csv" && fail "typed profile: rows beyond the end"

# Rows pasted from a spreadsheet land in the row for a new point.
printf '1500\t100\t0\r\n' | xclip -selection clipboard
xdotool windowfocus --sync "$profile"
xdotool key ctrl+v
export_stations pasted.csv
grep -q 'K1+500.000' "$work/pasted.csv" || fail "paste did not extend the profile"

# Undo takes the pasted point away again.
xdotool windowfocus --sync "$profile"
xdotool key ctrl+z
export_stations undone.csv
grep -q 'K1+500' "$work/undone.csv" && fail "undo left the pasted point"
cmp -s "$work/typed.csv" "$work/undone.csv" || fail "undo did not give the typed profile back"

echo "PASS: context menu, F2, typed profile, paste, undo and export under $DISPLAY"
