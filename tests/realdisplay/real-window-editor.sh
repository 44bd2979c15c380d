#!/usr/bin/env bash
# The editor in a real X display: starts its own Xvfb and the program,
# opens the tool palette from "Edycja", draws two rooms with the rectangle
# tool, selects the first and places 30 people in it, fills the floor of
# the second with fire, and saves the board after each step; then undoes
# every step with Ctrl+Z and redoes it with Ctrl+Y / Ctrl+Shift+Z, finding
# each saved board equal to the one expected. A drag of the plain mouse
# across walls is undone in one step. A plan is imported through
# "Importuj plan..." with its preview and must give the board flarvik-import
# gives; undo brings the drawn board back. Screenshots of the palette, the
# preview and the imported plan are kept.
set -euo pipefail
name=real-window-editor
out=${FLARVIK_SHOTS:-$(cd "$(dirname "$0")/../.." && pwd)/build/real-window-editor}
expected=$(cd "$(dirname "$0")" && pwd)/editor-boards
plans=$(cd "$(dirname "$0")/../../examples/plans" && pwd)
. "$(dirname "$0")/../../scripts/lib/xdisplay.sh"

start_program

to_cell() { xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")"; sleep 0.1; }
brush_button() { panel_click $((248 + 39)) $((143 + 17)); }
# A left drag from one cell to another; the cells between are entered one
# by one, as a hand moves the mouse.
drag() {
  local c=$1 r=$2 c1=$3 r1=$4
  to_cell "$c" "$r"
  xdotool mousedown 1; sleep 0.1
  while [ "$c" != "$c1" ] || [ "$r" != "$r1" ]; do
    [ "$c" -lt "$c1" ] && c=$((c + 1)); [ "$c" -gt "$c1" ] && c=$((c - 1))
    [ "$r" -lt "$r1" ] && r=$((r + 1)); [ "$r" -gt "$r1" ] && r=$((r - 1))
    to_cell "$c" "$r"
  done
  xdotool mouseup 1; sleep 0.2
}

# Plik > Zapisz planszę, into the given file, waited for.
save_board() {
  rm -f "$1"
  focus_main
  xdotool key alt+p
  sleep 0.5
  xdotool key z
  wait_window "$save_title"
  sleep 0.5
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window "$save_title" gone
  for _ in $(seq 50); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "the board was not saved to $1"
}

# Saves the board and compares it with the expected one of that name.
# FLARVIK_RECORD=1 writes the expected boards instead, to be looked at
# before they are kept.
expect_board() {
  save_board "$work/$1.txt"
  cp "$work/$1.txt" "$out/$1.txt"
  if [ "${FLARVIK_RECORD:-}" = 1 ] && [ ! -e "$expected/$2.txt" ]; then cp "$work/$1.txt" "$expected/$2.txt"; fi
  cmp -s "$work/$1.txt" "$expected/$2.txt" || fail "$1: the saved board is not $2.txt ($3)"
}

# Keys to the tool palette.
palette_key() { xdotool windowfocus "$palette" 2>/dev/null || true; sleep 0.2; xdotool key "$1"; sleep 0.2; }

# --- The palette from the menu.
focus_main
xdotool key alt+e
sleep 0.5
xdotool key n
wait_window '^Narzędzia$'
palette=$(xdotool search --onlyvisible --name '^Narzędzia$' | head -n1)
sleep 0.5
expect_board step0 empty "the board at the start"

# --- Two rooms drawn with the rectangle tool.
palette_key alt+r      # Prostokąt
palette_key alt+c      # Ściany
drag 2 2 10 8
expect_board step1 one-room "the first room"
drag 20 2 28 8
expect_board step2 two-rooms "the second room"

# --- 30 people placed in the first room.
palette_key alt+z      # Zaznaczenie
drag 2 2 10 8
palette_key alt+l      # Liczba ludzi, the cursor in the number
xdotool key ctrl+a; xdotool type 30; sleep 0.2
palette_key alt+u      # Rozmieść ludzi
[ "$(tr -cd 3 <"$work/step2.txt" | wc -c)" -eq 0 ] || fail "people before they were placed"
expect_board step3 people "30 people in the first room"
[ "$(tr -cd 3 <"$work/step3.txt" | wc -c)" -eq 30 ] || fail "not 30 people placed"

# --- The floor of the second room filled with fire.
palette_key alt+b      # Wypełnianie obszaru
palette_key alt+i      # Ogień
focus_main
to_cell 24 5
xdotool click 1; sleep 0.3
expect_board step4 fire "fire on the second room's floor"
[ "$(tr -cd 2 <"$work/step4.txt" | wc -c)" -eq 35 ] || fail "the second room's floor is not all on fire"
shot palette

# --- Every step undone, then redone.
for step in people two-rooms one-room empty; do
  focus_main; xdotool key ctrl+z; sleep 0.3
  expect_board "undo-$step" "$step" "undo back to $step"
done
for step in one-room two-rooms people; do
  focus_main; xdotool key ctrl+y; sleep 0.3
  expect_board "redo-$step" "$step" "redo to $step"
done
focus_main; xdotool key ctrl+shift+z; sleep 0.3
expect_board redo-fire fire "redo with Ctrl+Shift+Z"

# --- A drag of the plain mouse across walls is one step.
palette_key alt+m      # Zwykła mysz
focus_main
brush_button           # "Ściany"
drag 1 5 12 5
save_board "$work/across.txt"
cmp -s "$work/across.txt" "$expected/fire.txt" && fail "the drag across the walls changed nothing"
focus_main; xdotool key ctrl+z; sleep 0.3
expect_board across-undone fire "the drag undone in one step"
brush_button           # "Ogień" again

# --- A plan imported through the preview.
focus_main
xdotool key alt+e
sleep 0.5
xdotool key i
wait_window "$open_title"
sleep 0.5
xdotool type --delay 20 "$plans/office.svg"
xdotool key Return
wait_window '^Importuj plan: office.svg$'
preview=$(xdotool search --onlyvisible --name '^Importuj plan: office.svg$' | head -n1)
sleep 0.5
xdotool windowfocus "$preview" 2>/dev/null || true; sleep 0.2
xdotool key alt+s; xdotool key ctrl+a; xdotool type 60; sleep 0.5
shot import-preview
xdotool key alt+u      # Utwórz planszę
wait_window '^Importuj plan' gone
sleep 0.5
shot imported-plan
save_board "$work/imported.txt"
cp "$work/imported.txt" "$out/imported.txt"
cmp -s "$work/imported.txt" "$plans/office.txt" || fail "the imported board is not what flarvik-import makes"
focus_main; xdotool key ctrl+z; sleep 0.3
expect_board import-undone fire "undo of the import"

# --- The end through the menu.
focus_main
xdotool key alt+p
sleep 0.5
xdotool key k
expect_exit_0 "the end through the menu"
echo "real-window-editor: passed (screenshots in $out)"
