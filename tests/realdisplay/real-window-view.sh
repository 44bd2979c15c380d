#!/usr/bin/env bash
# The view menu in a real X display: the school board fitted to a large
# window fills it and shows every cell in its colour; a run is held from its
# first generation, stepped, let go, and replayed, and the replayed
# generations look exactly as the first time; flarvik-video then writes the
# same run as a GIF whose frames' board areas are those board views.
set -euo pipefail
name=real-window-view
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window-view}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
board="$FLARVIK_ROOT/examples/school-wing.txt"
video=${FLARVIK_VIDEO:-$(dirname "$program")/flarvik-video}
[ -x "$video" ] || fail "$video is not built"
command -v compare >/dev/null || fail "compare (ImageMagick) is missing"

start_program
menu_h=$((win_h - 675))
load_board "$board"

# A large window, then Widok > Dopasuj do okna.
xdotool windowsize "$window" 1000 740
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X; win_y=$Y; win_h=$HEIGHT; win_w=$WIDTH
panel_y=$((win_y + win_h - 222))
view_x=$((win_x + 2))
view_y=$((win_y + menu_h + 2))
inner_w=$((win_w - 4))
inner_h=$((panel_y - view_y - 2))
focus_main
xdotool key alt+w
sleep 0.5
xdotool key d
sleep 0.8
pitch_w=$(( (inner_w + 1) / 40 ))
pitch_h=$(( (inner_h + 1) / 30 ))
pitch=$(( pitch_w < pitch_h ? pitch_w : pitch_h ))
[ "$pitch" -gt 9 ] || fail "the window is too small for a zoom ($inner_w x $inner_h)"
shot zoomed
"$convert" "$work/zoomed.xwd" -crop "$((40 * pitch))x$((30 * pitch))+${view_x}+${view_y}" +repage \
  "$out/school-zoomed.png"

# Every cell's middle in the colour its character in the file gives.
expected() {  # the board file as one colour per cell, row by row
  tr -d '\r' <"$board" | awk '{ for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      print (c == "1" ? "808080" : c == "2" ? "FF0000" : c == "3" ? "0000FF" : c == "4" ? "FFFF00" : "FFFFFF") } }'
}
shown() {  # the middle pixel of every cell of a board picture, row by row
  # Sampling takes the pixel (k + 1/2) pitches in, inside cell k.
  "$convert" "$1" -sample "40x30!" txt:- | awk 'NR > 1 { print substr($3, 2, 6) }'
}
"$convert" "$work/zoomed.xwd" -crop "$((40 * pitch))x$((30 * pitch))+${view_x}+${view_y}" +repage "$work/zoomed-board.png"
[ "$(shown "$work/zoomed-board.png" | wc -l)" -eq 1200 ] || fail "not 1200 cells in the zoomed picture"
diff <(expected) <(shown "$work/zoomed-board.png") >/dev/null || fail "the zoomed board does not show the file's cells"
# The board fills the window on one side: a pitch more would not fit.
[ $((40 * (pitch + 1) - 1)) -gt "$inner_w" ] || [ $((30 * (pitch + 1) - 1)) -gt "$inner_h" ] ||
  fail "the fitted board leaves room for larger cells"

board_area() {  # the board view's cells in screenshot $1 as $2.png
  "$convert" "$work/$1.xwd" -crop "$((40 * pitch))x$((30 * pitch))+${view_x}+${view_y}" +repage "$work/$2.png"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# Held from the first generation: Widok > Wstrzymaj przebieg (Ctrl+Space).
focus_main
panel_click $((101 + 48)) $((11 + 10))
xdotool key ctrl+a
xdotool type 6
focus_main
xdotool key ctrl+space
sleep 0.3
started=$(date +%s)
start_button
sleep 1.5
shot g1; board_area g1 g1
xdotool key ctrl+period
sleep 1.5
shot g2; board_area g2 g2
same "$work/g1.png" "$work/g2.png" && fail "a step did not change the board"
xdotool key ctrl+space   # let it go to its end
sleep 2
shot end; board_area end end

# The replay, held again from its first generation.
xdotool key ctrl+space
sleep 0.3
xdotool key ctrl+r
sleep 1.5
shot r1; board_area r1 r1
xdotool key ctrl+period
sleep 1.5
shot r2; board_area r2 r2
same "$work/g1.png" "$work/r1.png" || fail "the replay's first generation differs from the run's"
same "$work/g2.png" "$work/r2.png" || fail "the replay's second generation differs from the run's"
cp "$work/g1.png" "$work/r1.png" "$out/"
xdotool key ctrl+space
sleep 2
shot replay-end; board_area replay-end replay-end
same "$work/end.png" "$work/replay-end.png" || fail "the replay ended elsewhere than the run"

# flarvik-video of the same run: the window took its seed from the clock at
# START, so the second before and after are tried too.
found=""
for seed in $((started)) $((started + 1)) $((started - 1)) $((started + 2)); do
  "$video" "$board" -g 6 -s "$seed" --cell-px $((pitch - 1)) -o "$work/run-$seed.gif" 2>/dev/null ||
    fail "flarvik-video failed"
  "$convert" "$work/run-$seed.gif[1]" -crop "$((40 * pitch))x$((30 * pitch))+0+0" +repage "$work/frame1.png"
  if same "$work/frame1.png" "$work/g1.png"; then found=$seed; break; fi
done
[ -n "$found" ] || fail "no GIF of flarvik-video shows the window's first generation"
for g in 2 6; do
  want=$([ "$g" = 2 ] && echo g2 || echo end)
  "$convert" "$work/run-$found.gif[$g]" -crop "$((40 * pitch))x$((30 * pitch))+0+0" +repage "$work/frame$g.png"
  same "$work/frame$g.png" "$work/$want.png" || fail "the GIF's generation $g differs from the board view"
done
cp "$work/run-$found.gif" "$out/run.gif"

# The traces of a longer run: Widok > Ślady przebiegu, then 60 generations.
focus_main
xdotool key alt+w
sleep 0.5
xdotool key l
sleep 0.3
run_generations 60
sleep 8
shot traces; board_area traces traces
# Pixels in none of the board's colours and not the grid's: the marks.
marks=$("$convert" "$work/traces.png" -fill black -opaque '#FFFFFF' -opaque '#808080' -opaque '#C0C0C0' \
  -opaque '#FF0000' -opaque '#0000FF' -opaque '#FFFF00' -fill white +opaque black -format '%[fx:mean*w*h]' info:)
[ "${marks%.*}" -gt 20 ] || fail "no marks of the traces on the board"
cp "$work/traces.png" "$out/traces-board.png"

# The study dialog at its opening size, after a short study.
focus_main
xdotool key alt+a
sleep 0.5
xdotool key b
wait_window '^Badanie planszy$'
sleep 0.5
xdotool key alt+u
sleep 4
shot study-dialog
xdotool key Escape
wait_window '^Badanie planszy$' gone

focus_main
xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "Koniec pracy"
echo "real-window-view: passed (screenshots in $out)"
