#!/usr/bin/env bash
# The picture of the window for the user guide: the real program in its own
# X display loads the example board office-two-exits.txt through the menu,
# runs twelve generations and is photographed; the picture (window.png in
# the screenshot folder) must show the board's fire and people. docs/window.png
# is this picture.
set -euo pipefail
name=window-screenshot
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/window-screenshot}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
board="$FLARVIK_ROOT/examples/office-two-exits.txt"

start_program
load_board "$board"
shot loaded
[ "$(cell_color loaded 0 0)" = 808080 ] || fail "the example board is not drawn"
[ "$(cell_color loaded 9 0)" = FFFFFF ] || fail "the example's exit is not drawn as floor"
[ "$(cell_color loaded 26 20)" = FF0000 ] || fail "the example's fire is not drawn red"
[ "$(cell_color loaded 5 3)" = 0000FF ] || fail "the example's person is not drawn blue"

run_generations 12
sleep 3
shot after-run
"$convert" "$work/after-run.xwd" -crop "${WIDTH}x${HEIGHT}+${win_x}+${win_y}" +repage "$out/window.png"
red=$("$convert" "$out/window.png" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -format '%[fx:mean*w*h]' info:)
blue=$("$convert" "$out/window.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' -format '%[fx:mean*w*h]' info:)
[ "${red%.*}" -gt 100 ] || fail "no fire in the picture after the run"
[ "${blue%.*}" -gt 100 ] || fail "no people in the picture after the run"

xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "Koniec pracy"
echo "window-screenshot: passed ($out/window.png)"
