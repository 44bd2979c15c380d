#!/usr/bin/env bash
# The real program in a real X display: starts its own Xvfb, loads a board
# with an isolated fire through the menu, presses START, and reads the
# screen back: the board must be drawn, and the fire (which dies out in the
# first generation) must be gone after the run. Then it ends the program
# through "Plik > Koniec pracy", and a second time with "ZAKOŃCZ" in the
# middle of a run; both must leave exit status 0.
set -euo pipefail
name=real-window
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"

# The board: 50 x 50, walled frame, one burning cell at visible (10, 10)
# and a person at visible (30, 30).
board="$work/fire.txt"
for r in $(seq 0 49); do
  line=""
  for c in $(seq 0 49); do
    if [ "$r" -eq 0 ] || [ "$r" -eq 49 ] || [ "$c" -eq 0 ] || [ "$c" -eq 49 ]; then ch=1
    elif [ "$r" -eq 10 ] && [ "$c" -eq 10 ]; then ch=2
    elif [ "$r" -eq 30 ] && [ "$c" -eq 30 ]; then ch=3
    else ch=0; fi
    line+=$ch
  done
  printf '%s\r\n' "$line"
done >"$board"

end_button() { panel_click $((336 + 41)) $((143 + 17)); }

# --- Load, run, look, close through the menu.
start_program
load_board "$board"
shot loaded
[ "$(cell_color loaded 10 10)" = FF0000 ] || fail "the loaded fire is not drawn red: $(cell_color loaded 10 10)"
[ "$(cell_color loaded 30 30)" = 0000FF ] || fail "the loaded person is not drawn blue"
[ "$(cell_color loaded 0 0)" = 808080 ] || fail "the frame is not drawn grey"
[ "$(cell_color loaded 20 20)" = FFFFFF ] || fail "the floor is not drawn white"

# Ten generations, a second or so.
run_generations 10
sleep 3
shot after-run
[ "$(cell_color after-run 10 10)" = FFFFFF ] || fail "the fire did not change during the run"
[ "$(cell_color after-run 30 30)" != 0000FF ] || fail "the person did not move during the run"
[ "$(cell_color after-run 0 0)" = 808080 ] || fail "the frame is gone after the run"

xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "Koniec pracy"

# --- ZAKOŃCZ in the middle of a long run.
start_program
start_button
sleep 1
end_button
expect_exit_0 "ZAKOŃCZ during a run"

echo "real-window: passed (screenshots in $out)"
