#!/usr/bin/env bash
# Renders the hicolor PNG icons from the scalable drawing. The PNGs are
# committed, so a build needs no renderer; run this after changing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
id=io.github.talvenor.Talvenor
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$here/icons/$id.svg" \
    -o "$here/icons/hicolor/${size}x${size}/apps/$id.png"
done
echo "rendered into $here/icons/hicolor"
