#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"
"$root/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "On a machine without a screen, start it under a virtual one:" >&2
  echo "  sudo apt-get install xvfb && xvfb-run -a $root/build/app/talvenor" >&2
  exit 1
fi
exec "$root/build/app/talvenor"
