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

# An L-shaped flat of 15 x 11 m at 50 pixels a metre, walls of 0.2 m, its
# bottom right corner of 6 x 5 m outside: a front door on the bottom side
# and a garden door in the wall of the missing corner, two rooms and a hall.
rect() {  # x y width height, in metres from the outline's top left corner
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
    'BEGIN { printf "rectangle %d,%d %d,%d", 20 + x * 50, 20 + y * 50, 20 + (x + w) * 50 - 1, 20 + (y + h) * 50 - 1 }'
}
convert -size 790x590 xc:white -fill black \
  -draw "$(rect 0 0 15 0.2)" -draw "$(rect 0 0 0.2 11)" -draw "$(rect 14.8 0 0.2 6.2)" \
  -draw "$(rect 0 10.8 3 0.2)" -draw "$(rect 4 10.8 5.2 0.2)" \
  -draw "$(rect 9 6 0.2 5)" -draw "$(rect 9 6 2 0.2)" -draw "$(rect 12 6 3 0.2)" \
  -draw "$(rect 6 0 0.2 4)" -draw "$(rect 6 5 0.2 1)" -draw "$(rect 0 6 4 0.2)" -draw "$(rect 5 6 1.2 0.2)" \
  -strip corner-flat.png
