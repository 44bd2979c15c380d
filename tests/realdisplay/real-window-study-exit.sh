#!/usr/bin/env bash
# ZAKOŃCZ while a study of "Analiza > Badanie planszy..." runs: the program
# ends at once with exit status 0 and leaves nothing of the study in the
# temporary directory.
set -euo pipefail
name=real-window-study-exit
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window-study-exit}
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"
board="$FLARVIK_ROOT/examples/office-two-exits.txt"
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

start_program
load_board "$board"
focus_main
xdotool key alt+a
sleep 0.5
xdotool key b
wait_window '^Badanie planszy$'
study=$(xdotool search --onlyvisible --name '^Badanie planszy$' | head -n1)
xdotool windowmove "$study" $((win_x + 460)) 0
sleep 0.3
xdotool windowfocus "$study" 2>/dev/null || true
sleep 0.3
# A study of many hours: ten million runs.
xdotool key alt+p ctrl+a
xdotool type --delay 20 10000000
xdotool key alt+u
for _ in $(seq 100); do
  compgen -G "$TMPDIR/flarvik-window-study-*/.study.flarvik-*" >/dev/null && break
  sleep 0.1
done
compgen -G "$TMPDIR/flarvik-window-study-*/.study.flarvik-*" >/dev/null || fail "the study did not start"
shot study-running

# ZAKOŃCZ, on the main window's panel.
panel_click $((336 + 41)) $((143 + 17))
expect_exit_0 "ZAKOŃCZ during a study"
# (Qt's runtime folder may be made there too; it is not the program's.)
left=$(cd "$TMPDIR" && compgen -G 'flarvik*' || true)
[ -z "$left" ] || fail "left in the temporary directory: $left"
echo "$name: passed (screenshots in $out)"
