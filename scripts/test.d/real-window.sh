#!/usr/bin/env bash
# The real program in a real X display: starts its own Xvfb, loads a board
# with an isolated fire through the menu, presses START, and reads the
# screen back: the board must be drawn, and the fire (which dies out in the
# first generation) must be gone after the run. Then it ends the program
# through "Plik > Koniec pracy", and a second time with "ZAKOŃCZ" in the
# middle of a run; both must leave exit status 0.
set -euo pipefail
FLARVIK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
program=${FLARVIK_PROGRAM:-$FLARVIK_ROOT/build/release/src/ui/flarvik}
out=${FLARVIK_SHOTS:-$FLARVIK_ROOT/build/real-window}
convert=/usr/bin/convert   # imagemagick's, not a stand-in earlier in PATH

for tool in Xvfb xdotool xwd "$convert"; do
  command -v "$tool" >/dev/null || { echo "real-window: $tool is missing"; exit 1; }
done
[ -x "$program" ] || { echo "real-window: $program is not built"; exit 1; }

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

fail() { echo "real-window: FAIL: $*"; exit 1; }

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

start_program() {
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
  # The panel is 222 pixels high at the bottom; the board view's inner
  # area starts 2 pixels inside the view, which ends at the panel.
  panel_y=$((win_y + win_h - 222))
  view_x=$((win_x + 2))
  view_y=$((panel_y - 453 + 2))
  xdotool windowfocus "$window" 2>/dev/null || true
}

# Waits for the program to end and checks its exit status.
expect_exit_0() {
  local what=$1 status=""
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$what: the program did not end"
  set +e; wait "$app_pid"; status=$?; set -e
  app_pid=""
  [ "$status" -eq 0 ] || fail "$what: exit status $status"
  echo "real-window: $what ended with exit status 0"
}

shot() {
  xwd -root -silent >"$work/$1.xwd"
  "$convert" "$work/$1.xwd" "$out/$1.png"
}

# The colour of visible cell (col, row), as RRGGBB.
cell_color() {
  local x=$((view_x - 0 + $2 * 9 + 4)) y=$((view_y + $3 * 9 + 4))
  "$convert" "$work/$1.xwd" -format "%[hex:p{$x,$y}]" info: | cut -c1-6
}

press() { xdotool mousemove "$1" "$2" click 1; }
start_button() { press $((win_x + 214 + 48)) $((panel_y + 7 + 16)); }
end_button() { press $((win_x + 336 + 41)) $((panel_y + 143 + 17)); }

# Waits until a window of that title is shown (or is gone, with "gone").
wait_window() {
  local title=$1 want=${2:-shown}
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
      [ "$want" = shown ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  fail "the window \"$title\" was not $want in time"
}

# --- Load, run, look, close through the menu.
start_program
xdotool key alt+p
sleep 0.5
xdotool key w
wait_window Open
sleep 0.5
xdotool type --delay 20 "$board"
xdotool key Return
wait_window Open gone
sleep 0.5
shot loaded
[ "$(cell_color loaded 10 10)" = FF0000 ] || fail "the loaded fire is not drawn red: $(cell_color loaded 10 10)"
[ "$(cell_color loaded 30 30)" = 0000FF ] || fail "the loaded person is not drawn blue"
[ "$(cell_color loaded 0 0)" = 808080 ] || fail "the frame is not drawn grey"
[ "$(cell_color loaded 20 20)" = FFFFFF ] || fail "the floor is not drawn white"

# Ten generations, a second or so.
press $((win_x + 101 + 48)) $((panel_y + 11 + 10))
xdotool key ctrl+a
xdotool type "10"
start_button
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
