#!/usr/bin/env bash
# Real X input on the real window: one gesture per case, each in a fresh program, each checked
# against the picture the headless host draws for the same input, and against the trace.
# Usage: gestures.sh PROGRAM [CASE ...]   (default: the cases of the first list below)
set -euo pipefail
bin="$(realpath "$1")"
shift
# shellcheck source=window_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"
start_xvfb 301 340

up='wait 3
mouse 600 195'
rest() { xdotool $(to 600 195); sleep 0.3; }

# Each case does its gesture on the running program and sets `expect` to the script steps that
# stand for it.
case_burst_drag() {
  # The last motion and the release in one burst, as a quick hand or a touchpad sends them.
  xdotool $(to 270 162) mousedown 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.2
  xdotool $(to 270 112) mouseup 1; sleep 0.3
  rest
  wait_for '[ "$(bells)" -ge 2 ]' 5 || fail "e2-e4 was not taken"
  xdotool key s; xdotool type --delay 60 burst; xdotool key Return
  wait_for '[ -s BURST.GAM ]' 10 || fail "the game was not saved"
  sleep 3
  expect="$up
mouse 270 162
mouse 270 162 left
mouse 270 137 left
mouse 270 112 left
mouse 270 112
mouse 600 195
key S
type burst
key enter
wait 3"
}
case_click_letter() {
  xdotool $(to 625 66) click 1; sleep 0.5
  rest
  [ "$(bells)" -eq 2 ] || fail "one click on the up arrow: $(($(bells) - 1)) line steps"
  expect="$up
key up"
}
case_click_right() {
  xdotool $(to 270 100) click 3; sleep 0.5
  expect="$up
mouse 270 100 right hold 0
mouse 270 100"
}
case_quick_press_board() {
  # Pressed and let go on e2 in one burst, then resting on e4: no move, no piece left behind.
  xdotool $(to 270 162) mousedown 1 mouseup 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.1
  xdotool $(to 270 112); sleep 0.5
  rest
  [ "$(bells)" -eq 1 ] || fail "a move was made"
  expect="$up"
}
case_click_80ms() {
  xdotool $(to 625 66) mousedown 1; sleep 0.08; xdotool mouseup 1; sleep 0.5
  rest
  [ "$(bells)" -eq 2 ] || fail "an 80 ms click on the up arrow: $(($(bells) - 1)) line steps"
  expect="$up
key up"
}
case_hold_1500ms() {
  xdotool $(to 625 66) mousedown 1; sleep 1.5; xdotool mouseup 1; sleep 0.5
  rest
  local steps=$(($(bells) - 1))
  # Once at the press, after half a second again, then ten a second: 12 steps in 1.5 s. The
  # bounds leave room for a loaded machine; the headless test checks the exact times.
  [ "$steps" -ge 8 ] && [ "$steps" -le 13 ] || fail "a 1.5 s hold on the up arrow: $steps line steps"
  awk '/ bell$/ { t[n++] = $1 } END {
      for (i = 2; i < n; i++) { g = t[i] - t[i - 1]; lo = i == 2 ? 0.47 : 0.08; hi = i == 2 ? 0.75 : 0.25
        if (g < lo || g > hi) { printf "step %d after %.3f s\n", i - 1, g; exit 1 } } }' trace.txt ||
    fail "the held click does not repeat at the key repeat rate"
  expect="$up"
  for _ in $(seq "$steps"); do expect="$expect
key up"; done
}
case_fullscreen_twice() {
  xwd -id "$win" -silent | convert xwd:- before.png
  xdotool key F11; sleep 0.7
  xdotool key F11; sleep 0.7
  xwd -id "$win" -silent | convert xwd:- after.png
  local d
  d="$(compare -metric AE before.png after.png null: 2>&1 || true)"
  [ "$d" = 0 ] || fail "F11 twice: $d pixels of the window differ from before"
  expect="$up"
}
# A drag let go off the board, over the panel or outside the window: cancelled.
case_drop_on_panel() {
  xdotool $(to 270 162) mousedown 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.2
  xdotool $(to 600 100); sleep 0.2
  xdotool mouseup 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.5
  rest
  [ "$(bells)" -eq 1 ] || fail "the drag released over the panel made a move"
  expect="$up"
}
case_drop_outside() {
  xdotool $(to 270 162) mousedown 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.2
  xdotool mousemove 2 2; sleep 0.2
  xdotool mouseup 1; sleep 0.2
  xdotool $(to 270 137); sleep 0.5
  rest
  [ "$(bells)" -eq 1 ] || fail "the drag released outside the window made a move"
  expect="$up"
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(burst_drag click_letter click_right quick_press_board click_80ms hold_1500ms fullscreen_twice)
for c in "${cases[@]}"; do
  mkdir -p "$work/$c"
  cd "$work/$c"
  start_app
  "case_$c"
  window_picture got.pgm
  stop_app
  script_picture expected "$expect"
  d="$(differing got.pgm expected/end.pgm)"
  # The window draws the text cursor, a line of 8 pixels, which a shot leaves out.
  [ "$d" -le 8 ] || { cp got.pgm "/tmp/chessrec-gesture-$c.pgm"; fail "$c: the window differs from the headless picture in $d pixels (kept in /tmp/chessrec-gesture-$c.pgm)"; }
  for f in *.GAM *.HBD; do
    # Ended by a signal with moves unsaved, the window program keeps them as RECOVER.
    [ -e "$f" ] && [ "${f%.*}" != RECOVER ] || continue
    cmp -s "$f" "expected/$f" || fail "$c: $f differs from the one the same input saves headless"
  done
  echo "ok $c"
done
