# Sourced by the real-window tests: checks the tools, makes a work folder,
# starts an X server of our own and the program in it, and offers the
# helpers both tests use. The caller sets `name` (for messages) and `out`
# (where screenshots go) before sourcing; everything is cleaned up on exit.

FLARVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=${FLARVIK_PROGRAM:-$FLARVIK_ROOT/build/release/bin/flarvik}
convert=/usr/bin/convert   # imagemagick's, not a stand-in earlier in PATH

fail() { echo "$name: FAIL: $*"; exit 1; }

for tool in Xvfb xdotool xwd "$convert"; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x "$program" ] || fail "$program is not built"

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

# A display of our own, on the first free number the server finds. No reset
# when the last client goes: a program started right after one that ended
# would otherwise meet the server in the middle of its reset.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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

# Titles of Qt's file choosers: Polish where Qt's translation is installed.
open_title='^(Open|Otw)'
save_title='^(Save|Zachowaj)'

# Starts the program in the work folder and waits for its window; sets
# window, win_x, win_y, win_h, panel_y (top of the 222-pixel panel) and
# view_x, view_y (top left of the board view's inner area, 2 pixels inside
# the view that ends at the panel).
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
  panel_y=$((win_y + win_h - 222))
  view_x=$((win_x + 2))
  view_y=$((panel_y - 453 + 2))
  focus_main
}

# The keyboard to the main window: with no window manager the focus is not
# handed back when a dialog closes. (--sync would wait for a window manager
# that is not there.)
focus_main() { xdotool windowfocus "$window" 2>/dev/null || true; sleep 0.2; }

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
  echo "$name: $what ended with exit status 0"
}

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

# Screen position of the middle of visible cell (col, row).
cell_x() { echo $((view_x + $1 * 9 + 4)); }
cell_y() { echo $((view_y + $1 * 9 + 4)); }

# A screenshot by that name, kept as PNG in $out.
shot() {
  xwd -root -silent >"$work/$1.xwd"
  "$convert" "$work/$1.xwd" "$out/$1.png"
}

# The colour of visible cell (col, row) in a screenshot, as RRGGBB.
cell_color() {
  "$convert" "$work/$1.xwd" -format "%[hex:p{$(cell_x "$2"),$(cell_y "$3")}]" info: | cut -c1-6
}

# A click at (x, y) relative to the panel's top left corner.
panel_click() { xdotool mousemove $((win_x + $1)) $((panel_y + $2)) click 1; sleep 0.2; }
start_button() { panel_click $((214 + 48)) $((7 + 16)); }

# Plik > Wczytaj planszę, from the given file.
load_board() {
  xdotool key alt+p
  sleep 0.5
  xdotool key w
  wait_window "$open_title"
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window "$open_title" gone
  sleep 0.5
}

# Types a number of generations into "ilość pokoleń" and presses START.
run_generations() {
  panel_click $((101 + 48)) $((11 + 10))
  xdotool key ctrl+a
  xdotool type "$1"
  start_button
}
