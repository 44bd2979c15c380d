#!/usr/bin/env bash
# Mouse editing in a real X display: starts its own Xvfb and the program,
# draws a board with the mouse (a wall drag with the brush "Ściany", a
# person by a right click, an exit by a click on the frame, fire by a left
# click, a double click that toggles a cell twice), saves it through the
# menu and checks the file, then runs it: the person, walled in with the
# exit as its only open neighbour, must be rescued in the first generation.
# The board is saved again and the screen read back; the program is ended
# through "Plik > Koniec pracy" and must leave exit status 0.
set -euo pipefail
name=real-window-editing
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window-editing}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"

start_program

to_cell() { xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")"; sleep 0.1; }
click_cell() { to_cell "$2" "$3"; xdotool click "$1"; sleep 0.1; }
brush_button() { panel_click $((248 + 39)) $((143 + 17)); }

# Plik > Zapisz planszę, into the given file.
save_board() {
  focus_main
  xdotool key alt+p
  sleep 0.5
  xdotool key z
  wait_window "$save_title"
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window "$save_title" gone
  # The save runs once the chooser has closed; on a busy machine that can
  # take a moment, so the file is waited for rather than looked at once.
  for _ in $(seq 50); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "the board was not saved to $1"
}

# The character for visible cell (col, row) in a saved board.
saved_cell() { sed -n "$(($3 + 1))p" "$1" | cut -c"$(($2 + 1))"; }

# A digest of the pixels of a statistics field at (left, top) in the panel.
field_digest() {
  "$convert" "$work/$1.xwd" -crop "57x21+$((win_x + $2))+$((panel_y + $3))" +repage -format '%#' info:
}

# --- Draw.
focus_main
brush_button                       # "Ściany"
to_cell 2 1
xdotool mousedown 1; sleep 0.1     # a wall drag: (2,1), (2,2), (1,2)
to_cell 2 2
to_cell 1 2
xdotool mouseup 1; sleep 0.1
to_cell 20 20                      # moving with no button edits nothing
to_cell 21 20
brush_button                       # "Ogień"
click_cell 3 1 1                   # a person, walled in around...
click_cell 1 1 0                   # ... an exit in the top side
click_cell 1 30 30                 # fire
to_cell 40 40
xdotool click --repeat 2 --delay 80 1   # double click: fire on and off again
sleep 0.3

save_board "$work/drawn.txt"
expect_saved() {
  local got
  got=$(saved_cell "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1: cell ($2, $3) saved as \"$got\", expected \"$4\" ($5)"
}
drawn="$work/drawn.txt"
expect_saved "$drawn" 1 0 0 "exit opened by a click on the frame"
expect_saved "$drawn" 1 1 3 "person put by a right click"
expect_saved "$drawn" 2 1 1 "wall from the drag"
expect_saved "$drawn" 2 2 1 "wall from the drag"
expect_saved "$drawn" 1 2 1 "wall from the drag"
expect_saved "$drawn" 30 30 2 "fire set by a left click"
expect_saved "$drawn" 40 40 0 "double click toggles twice"
expect_saved "$drawn" 20 20 0 "a move with no button edits nothing"
[ "$(tr -cd 3 <"$drawn" | wc -c)" -eq 1 ] || fail "the drawn board holds other people"
[ "$(tr -cd 2 <"$drawn" | wc -c)" -eq 1 ] || fail "the drawn board holds other fire"
[ "$(tr -cd 1 <"$drawn" | wc -c)" -eq $((196 - 1 + 3)) ] || fail "the drawn board's walls are wrong"

shot drawn
[ "$(cell_color drawn 1 1)" = 0000FF ] || fail "the person is not drawn blue"
[ "$(cell_color drawn 30 30)" = FF0000 ] || fail "the fire is not drawn red"
[ "$(cell_color drawn 1 0)" = FFFFFF ] || fail "the exit is not drawn as floor"

# --- Run three generations.
run_generations 3
sleep 3
shot after-run
[ "$(cell_color after-run 1 1)" = FFFFFF ] || fail "the person is still drawn on the board"
# Rescued (Edit5) went up; dead (Edit2) and crushed (Edit3) stayed.
[ "$(field_digest drawn 384 104)" != "$(field_digest after-run 384 104)" ] || fail "the rescued count did not change"
[ "$(field_digest drawn 384 56)" = "$(field_digest after-run 384 56)" ] || fail "the dead count changed"
[ "$(field_digest drawn 384 80)" = "$(field_digest after-run 384 80)" ] || fail "the crushed count changed"

save_board "$work/after-run.txt"
[ "$(tr -cd 34 <"$work/after-run.txt" | wc -c)" -eq 0 ] || fail "a person is left on the board after the run"
expect_saved "$work/after-run.txt" 1 0 0 "the exit stays open"

# --- End through the menu.
focus_main
xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "the end through the menu"
echo "real-window-editing: passed (screenshots in $out)"
