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
FLARVIK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
program=${FLARVIK_PROGRAM:-$FLARVIK_ROOT/build/release/src/ui/flarvik}
out=${FLARVIK_SHOTS:-$FLARVIK_ROOT/build/real-window-editing}
convert=/usr/bin/convert   # imagemagick's

for tool in Xvfb xdotool xwd "$convert"; do
  command -v "$tool" >/dev/null || { echo "real-window-editing: $tool is missing"; exit 1; }
done
[ -x "$program" ] || { echo "real-window-editing: $program is not built"; exit 1; }

work=$(mktemp -d)
mkdir -p "$out"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "real-window-editing: FAIL: $*"; exit 1; }

# A display of our own, on the first free number the server finds.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME

(cd "$work" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^-$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the window did not appear: $(cat "$work/program.log")"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X; win_y=$Y; win_h=$HEIGHT
# The panel is 222 pixels high at the bottom; the board view's inner area
# starts 2 pixels inside the view, which ends at the panel.
panel_y=$((win_y + win_h - 222))
view_x=$((win_x + 2))
view_y=$((panel_y - 453 + 2))

# Screen position of the middle of visible cell (col, row).
cell_x() { echo $((view_x + $1 * 9 + 4)); }
cell_y() { echo $((view_y + $1 * 9 + 4)); }
to_cell() { xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")"; sleep 0.1; }
click_cell() { to_cell "$2" "$3"; xdotool click "$1"; sleep 0.1; }
panel_click() { xdotool mousemove $((win_x + $1)) $((panel_y + $2)) click 1; sleep 0.2; }
brush_button() { panel_click $((248 + 39)) $((143 + 17)); }
start_button() { panel_click $((214 + 48)) $((7 + 16)); }

# Waits until a window whose title matches the pattern is shown (or gone).
wait_window() {
  local pattern=$1 want=${2:-shown}
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; then
      [ "$want" = shown ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  fail "no window \"$pattern\" $want in time"
}

# The keyboard to the main window: with no window manager the focus is not
# handed back when a dialog closes.
# (--sync would wait for a window manager that is not there.)
focus_main() { xdotool windowfocus "$window" 2>/dev/null || true; sleep 0.2; }

# Plik > Zapisz planszę, into the given file.
save_board() {
  focus_main
  xdotool key alt+p
  sleep 0.5
  xdotool key z
  wait_window '^Save'
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window '^Save' gone
  sleep 0.3
  [ -s "$1" ] || fail "the board was not saved to $1"
}

# The character for visible cell (col, row) in a saved board.
saved_cell() { sed -n "$(($3 + 1))p" "$1" | cut -c"$(($2 + 1))"; }

shot() {
  xwd -root -silent >"$work/$1.xwd"
  "$convert" "$work/$1.xwd" "$out/$1.png"
}
cell_color() {
  "$convert" "$work/$1.xwd" -format "%[hex:p{$(cell_x "$2"),$(cell_y "$3")}]" info: | cut -c1-6
}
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
panel_click $((101 + 48)) $((11 + 10))
xdotool key ctrl+a
xdotool type "3"
start_button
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
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
set +e; wait "$app_pid"; status=$?; set -e
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "real-window-editing: passed (screenshots in $out)"
