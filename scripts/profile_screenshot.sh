#!/usr/bin/env bash
# Starts the program with the sample 80 km/h alignment, which opens in the
# profile window, imports its ground line through the window's own menu and
# file dialog, and saves a picture of the window.
# Usage: scripts/profile_screenshot.sh [output.png]   (default docs/profile-window.png)
# TALVENOR_PROGRAM=path/to/talvenor uses a program built elsewhere, unbuilt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/profile-window.png}"
program="${TALVENOR_PROGRAM:-$root/build/app/talvenor}"
if [ -z "${TALVENOR_PROGRAM:-}" ]; then
  source "$root/scripts/packages.sh"
  "$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" xvfb xauth imagemagick xdotool
  "$root/scripts/build.sh" >/dev/null
fi

source "$root/scripts/xvfb_session.sh"
start_xvfb 1600x1000x24

"$program" "$root/docs/examples/alignment_80kmh.csv" &
pids+=($!)
poll xdotool search --onlyvisible --name '纵断面与逐桩高程表'
window=$(xdotool search --onlyvisible --name '纵断面与逐桩高程表' | head -n1)
xdotool windowfocus --sync "$window"
xdotool key alt+f Down Down Down Down Return   # 导入地面线…
poll xdotool search --onlyvisible --name '导入地面线'
xdotool type -- "$root/docs/examples/ground_80kmh.csv"
xdotool key Return
poll sh -c "! xdotool search --onlyvisible --name '导入地面线'"
xdotool windowfocus --sync "$window"
xdotool key Down Down Down Down   # the fifth point, highlighted in the drawing
sleep 0.5              # let the drawing settle before the picture
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "saved $out"
