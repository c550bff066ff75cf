#!/usr/bin/env bash
# The real window under Xvfb: its close button with nothing unsaved, with an unsaved move
# (asked whether to save: another key asks again, Escape goes back, a second close while asked
# ends keeping the game, N ends without it, Y saves and ends), and SIGTERM to the window
# program or a window destroyed under it (the game kept too).
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d /tmp/chessrec-close-XXXXXX)"
# Settings of its own: a board the user turned would move every drag.
export XDG_CONFIG_HOME="$work/config"
cleanup() {
  [ -n "${app:-}" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  if [ -n "${SMOKE_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "close: $*"
  for f in "$work"/*/trace.txt "$work"/*/app.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
until_true() {  # command, seconds
  for _ in $(seq $(($2 * 10))); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
for n in $(seq 231 240); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
done
[ -n "${disp:-}" ] || fail "no free display in :231..:240"
Xvfb "$disp" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$disp" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
until_true "xdotool getdisplaygeometry >/dev/null 2>&1" 10 || fail "Xvfb did not start"

# Starts the program in its own folder and waits for the board (the first bell).
start() {
  dir="$work/$1"
  mkdir -p "$dir"
  cd "$dir"
  "$bin" --trace trace.txt >app.log 2>&1 &
  app=$!
  win="$(timeout 20 xdotool search --sync --name '^chessrec$' | head -n 1 || true)"
  [ -n "$win" ] || fail "$1: no window"
  until_true '[ "$(grep -c " bell$" trace.txt 2>/dev/null || true)" -ge 1 ]' 20 || fail "$1: no board"
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
at() {  # screen pixel -> window point: the 640 x 200 screen shown 4:3, the move list beside it
  awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    L = 896; bw = w; bh = int(w * 3 * 640 / (4 * L))
    if (bh > h) { bh = h; bw = int(h * 4 * L / (3 * 640)) }
    aw = int(bw * 640 / L)
    printf "%d %d\n", int((w - bw) / 2) + (x + 0.5) * aw / 640, int((h - bh) / 2) + (y + 0.5) * bh / 200 }'
}
pointer() { xdotool mousemove --window "$win" $(at "$1" "$2"); sleep 0.1; }
play_e2e4() {
  pointer 270 162; xdotool mousedown 1; sleep 0.1
  pointer 270 137; pointer 270 112; xdotool mouseup 1; sleep 0.1; pointer 270 112
  until_true '[ "$(grep -c " bell$" trace.txt)" -ge 2 ]' 10 || fail "e2-e4 not taken"
  pointer 600 195
}
close() { python3 "$here/close_window.py" "$win"; }
running() { kill -0 "$app" 2>/dev/null; }
ended() {  # expected status
  until_true '! running' 15 || fail "$(basename "$dir"): the program goes on"
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq "$1" ] || fail "$(basename "$dir"): exit status $status"
}
kept() {
  [ -f RECOVER.GAM ] || fail "$(basename "$dir"): no recovery game"
  [ "$(head -c 8 RECOVER.GAM | od -An -tx1 | tr -d ' \n')" = "0100000019002d00" ] ||
    fail "$(basename "$dir"): the recovery game is not the move played"
  grep -q "kept as RECOVER" app.log || fail "$(basename "$dir"): not said on standard error"
}

start nothing
close
ended 0
[ ! -e RECOVER.GAM ] || fail "nothing: a recovery game with nothing to keep"

start unsaved
play_e2e4
close
sleep 2
running || fail "unsaved: ended without asking"
xdotool windowfocus --sync "$win"
xdotool key a
sleep 1
running || fail "unsaved: another key ended it"
xdotool key Escape
sleep 1
running || fail "unsaved: Escape ended it"
close
sleep 1
running || fail "unsaved: ended without asking again"
close
ended 0
kept

start discarded
play_e2e4
close
sleep 1
xdotool windowfocus --sync "$win"
xdotool key n
ended 0
[ ! -e RECOVER.GAM ] || fail "discarded: kept after N"

start saved
play_e2e4
close
sleep 1
xdotool windowfocus --sync "$win"
xdotool key y
sleep 0.5
xdotool type ABC
xdotool key Return
ended 0
[ "$(head -c 8 ABC.GAM 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "0100000019002d00" ] || fail "saved: ABC.GAM is not the move played"
[ ! -e RECOVER.GAM ] || fail "saved: a recovery game beside the save"

start term
play_e2e4
kill -TERM "$app"
ended 0
kept
# The window destroyed under the program: the display library ends the process by itself.
start lost
play_e2e4
xdotool windowclose "$win"
until_true '! running' 15 || fail "lost: the program goes on"
wait "$app" || true
app=""
kept

echo "close: the button asks whether to save an unsaved move, and every end not chosen keeps the game"
