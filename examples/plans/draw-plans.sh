#!/usr/bin/env bash
# Draws the example plan pictures flat.png and hall.jpg with ImageMagick
# (office.svg is written by hand). Run it here after changing a plan, then
# import the plans again (see README.md) and look at the boards.
set -euo pipefail
cd "$(dirname "$0")"

# A flat: two rooms and a hall behind a corridor, doors between them, a
# front door at the bottom and a back door on the right.
convert -size 600x400 xc:white -fill none -stroke black -strokewidth 8 \
  -draw "rectangle 20,20 580,380" \
  -draw "line 250,20 250,170" -draw "line 250,230 250,380" \
  -draw "line 250,200 390,200" -draw "line 450,200 580,200" \
  -draw "line 20,260 120,260" -draw "line 170,260 250,260" \
  -stroke white -strokewidth 12 \
  -draw "line 80,380 140,380" -draw "line 580,290 580,340" \
  -strip flat.png

# A hall in thin lines with four columns and one wide door at the top,
# saved as JPEG so its edges are not clean.
convert -size 500x500 xc:white -fill none -stroke black -strokewidth 3 \
  -draw "rectangle 10,10 490,490" \
  -fill black -draw "rectangle 130,130 160,160" -draw "rectangle 340,130 370,160" \
  -draw "rectangle 130,340 160,370" -draw "rectangle 340,340 370,370" \
  -fill none -stroke white -strokewidth 6 -draw "line 200,10 300,10" \
  -strip -quality 85 hall.jpg
