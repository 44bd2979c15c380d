#!/usr/bin/env bash
# The chart window in a real X display: opens "Analiza > Wykres przebiegu",
# loads the example board with two exits, runs twenty generations with the
# chart open and saves the chart through its button as a PNG, which must
# show the chart's curves. The main window must still close with exit
# status 0 while the chart window is open.
set -euo pipefail
name=real-window-chart
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window-chart}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
board="$FLARVIK_ROOT/examples/office-two-exits.txt"

start_program
load_board "$board"
focus_main
xdotool key alt+a
sleep 0.5
xdotool key w
wait_window '^Wykres przebiegu$'
chart=$(xdotool search --onlyvisible --name '^Wykres przebiegu$' | head -n1)
# With no window manager it opens over the main window: aside with it.
xdotool windowmove "$chart" $((win_x + 460)) 0
sleep 0.3

focus_main
run_generations 20
sleep 4
shot chart-window

# "Zapisz wykres..." by its mnemonic in the chart window.
xdotool windowfocus "$chart" 2>/dev/null || true
sleep 0.3
xdotool key alt+w
wait_window '^Zapisz wykres$'
sleep 0.5
xdotool type --delay 20 "$work/chart.png"
xdotool key Return
wait_window '^Zapisz wykres$' gone
sleep 0.5
[ -s "$work/chart.png" ] || fail "the chart was not saved"
cp "$work/chart.png" "$out/chart.png"
# The curves: pixels in the colours of people on the board (blue) and of
# the rescued (green), and the picture is not one colour.
people=$("$convert" "$work/chart.png" -fuzz 10% -fill black +opaque '#1F6FB4' -fill white -opaque '#1F6FB4' -format '%[fx:mean*w*h]' info:)
rescued=$("$convert" "$work/chart.png" -fuzz 10% -fill black +opaque '#2C9F2C' -fill white -opaque '#2C9F2C' -format '%[fx:mean*w*h]' info:)
[ "${people%.*}" -gt 50 ] || fail "no curve of the people in the saved chart"
[ "${rescued%.*}" -gt 50 ] || fail "no curve of the rescued in the saved chart"

focus_main
xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "Koniec pracy with the chart open"
echo "real-window-chart: passed (screenshots in $out)"
