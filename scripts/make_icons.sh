#!/usr/bin/env bash
# Renders the committed PNG icons from the two drawings (needs rsvg-convert: apt-get install
# librsvg2-bin). The small drawing is closer in on the region, with thicker strokes, because the
# grid of the large one turns to grey mush at 16 and 32 pixels.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 32; do rsvg-convert -w "$size" -h "$size" oblast_small.svg -o "oblast_$size.png"; done
for size in 48 64 128 256; do rsvg-convert -w "$size" -h "$size" oblast.svg -o "oblast_$size.png"; done
# The Windows icon resource holds the same pictures (needs ImageMagick).
convert oblast_16.png oblast_32.png oblast_48.png oblast_256.png oblast.ico
