#!/usr/bin/env bash
# Starts the window under a virtual X display, types the crest example
# (1000, 100, 2, -1, 10, 1100) as a user would, presses Enter and saves a
# picture of the window.
# Usage: scripts/screenshot.sh [output.png]   (default docs/window.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/window.png}"
source "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" xvfb xauth imagemagick xdotool
"$root/scripts/build.sh" >/dev/null

display=:97
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill "$app_pid" "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" "$root/build/app/talvenor" &
app_pid=$!
sleep 2
for text in 1000 100 10 2 -1 1100; do
  DISPLAY="$display" xdotool type -- "$text"
  DISPLAY="$display" xdotool key Tab
done
DISPLAY="$display" xdotool key shift+Tab Return
sleep 0.5
# The client area sits at (270, 122) with no window manager to frame it.
DISPLAY="$display" import -window root -crop 401x388+270+122 +repage "$out"
echo "saved $out"
