#!/usr/bin/env bash
# The real program under Xvfb: e2-e4 and e7-e5 dragged with real mouse events, S and a name
# typed, the window closed; then the bytes of the game files it wrote are checked.
set -euo pipefail
bin="$(realpath "$1")"
# shellcheck source=../window/window_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../window/window_lib.sh"
start_xvfb 141 170
start_app
move() {
  # shellcheck disable=SC2046
  xdotool $(to "$1" "$2")
  sleep 0.1
}
# From the centre of one square to another on the same file, one step per square.
drag() {
  local x="$1" y="$2" to="$3" step
  move "$x" "$y"
  xdotool mousedown 1
  sleep 0.1
  step=$(( to > y ? 25 : -25 ))
  while [ "$y" -ne "$to" ]; do
    y=$((y + step))
    move "$x" "$y"
  done
  xdotool mouseup 1
  sleep 0.1
  move "$x" "$y"
}

drag 270 162 112   # e2-e4
wait_for '[ "$(bells)" -ge 2 ]' 10 || fail "e2-e4 was not taken"
drag 270 37 87     # e7-e5
wait_for '[ "$(bells)" -ge 3 ]' 10 || fail "e7-e5 was not taken"
move 600 195       # keys are read over the panel
xdotool windowfocus --sync "$win"
xdotool key --delay 100 S
xdotool type --delay 100 SMOKE
xdotool key Return
wait_for '[ -s SMOKE.HBD ] && [ "$(bells)" -ge 4 ]' 10 || fail "the game was not saved"
sleep 0.5

close_app
grep -q ' exit 0$' trace.txt || fail "no orderly exit in the trace"

python3 - <<'PY' || fail "the game files are not as played"
import struct, sys
gam = open("SMOKE.GAM", "rb").read()
hbd = open("SMOKE.HBD", "rb").read()
def node(num, line, frm, to, material, special, nxt, prv):
    return struct.pack("<hhhh2s2shh", num, line, frm, to, material, special, nxt, prv)
want = node(1, 0, 25, 45, b"MT", b"RM", 1, -1) + node(2, 0, 75, 55, b"MT", b"RM", 1000, 0)
for k in range(2, 1001):
    want += struct.pack("<hh", 0, -1) + bytes(12)
cells = b""
for c in range(11, 89):
    f, r = c % 10, c // 10
    if f in (0, 9): cells += b"KO"
    elif r in (1, 8): cells += (b"W" if r == 1 else b"B") + b"RNBQKBNR"[f - 1:f]
    elif r == 2: cells += b"WP"
    elif r == 7: cells += b"BP"
    else: cells += b"MT"
ok = True
if len(gam) != 16016 or gam != want:
    print("SMOKE.GAM: %d bytes, first difference at %s" % (len(gam), next((i for i in range(min(len(gam), len(want))) if gam[i] != want[i]), "the end")))
    ok = False
if hbd != cells:
    print("SMOKE.HBD: %d bytes, not the initial position" % len(hbd))
    ok = False
sys.exit(0 if ok else 1)
PY
echo "smoke: saved game checked"
