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

work="$(mktemp -d)"
pids=()
cleanup() {
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
poll() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "timed out waiting for: $*" >&2; return 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
poll test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8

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
