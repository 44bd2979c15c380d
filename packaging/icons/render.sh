#!/usr/bin/env bash
# Renders flarvik.svg into the PNG sizes the desktop's icon theme looks for
# (flarvik-SIZE.png beside it). The PNGs are kept in the repository, so a
# build needs no renderer; run this (rsvg-convert from librsvg2-bin) after
# changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" flarvik.svg -o "flarvik-$size.png"
done
