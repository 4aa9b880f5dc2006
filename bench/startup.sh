#!/usr/bin/env bash
# Median time to first paint and peak memory of the real window against a
# bare widget of the same size, and against that widget with the window's
# Chinese captions in their faces (the floor the fonts set); each probe is
# started afresh several times under Xvfb.
# Usage: bench/startup.sh [runs]   (after scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
probe="$root/build/bench/startup_probe"
runs="${1:-15}"

display=:96
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

for kind in baseline captions window; do
  DISPLAY="$display" "$probe" "$kind" >/dev/null 2>&1 || true  # warm the file cache
  results=$(for _ in $(seq "$runs"); do DISPLAY="$display" "$probe" "$kind" 2>/dev/null; done)
  paint=$(grep -o 'first_paint_ms=[0-9.]*' <<<"$results" | cut -d= -f2 | median)
  rss=$(grep -o 'peak_rss_kib=[0-9]*' <<<"$results" | cut -d= -f2 | median)
  echo "$kind: median first paint ${paint} ms, median peak RSS ${rss} KiB over $runs runs"
done
