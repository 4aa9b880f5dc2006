#!/usr/bin/env bash
# Median time to first paint and peak memory of the real window against the
# toolkit's floors, all measured in one run under Xvfb, the probes taking
# turns so that a busy moment of the machine hits every one alike:
#   baseline  a bare widget of the window's size
#   text      that widget with one Latin label in the default font
#   captions  that widget with the window's Chinese captions as plain labels
#             in the window's faces, as the system gives them
#   window    the real window, started as the program starts it
# Usage: bench/startup.sh [runs]   (after scripts/build.sh; PROBE=path picks
# another build's probe)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
probe="${PROBE:-$root/build/bench/startup_probe}"
runs="${1:-15}"
kinds=(baseline text captions window)

display=:96
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb_pid=$!
results=$(mktemp)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$results"' EXIT
sleep 1

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

for kind in "${kinds[@]}"; do
  DISPLAY="$display" "$probe" "$kind" >/dev/null 2>&1 || true  # warm the file cache
done
for _ in $(seq "$runs"); do
  for kind in "${kinds[@]}"; do
    DISPLAY="$display" "$probe" "$kind" 2>/dev/null >>"$results"
  done
done

declare -A paint cpu rss
for kind in "${kinds[@]}"; do
  lines=$(grep "^$kind " "$results")
  paint[$kind]=$(grep -o 'first_paint_ms=[0-9.]*' <<<"$lines" | cut -d= -f2 | median)
  cpu[$kind]=$(grep -o 'cpu_ms=[0-9.]*' <<<"$lines" | cut -d= -f2 | median)
  rss[$kind]=$(grep -o 'peak_rss_kib=[0-9]*' <<<"$lines" | cut -d= -f2 | median)
  echo "$kind: median first paint ${paint[$kind]} ms (processor ${cpu[$kind]} ms)," \
       "median peak RSS ${rss[$kind]} KiB over $runs runs"
done
awk -v p="${paint[window]}" -v pt="${paint[text]}" -v c="${cpu[window]}" -v ct="${cpu[text]}" \
    -v r="${rss[window]}" -v rt="${rss[text]}" \
  'BEGIN {printf "window / text: first paint %.2fx (processor %.2fx), peak RSS %.2fx\n", p / pt, c / ct, r / rt}'
