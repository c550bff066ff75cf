#!/usr/bin/env bash
# The real program under Xvfb: e2-e4 and e7-e5 dragged with real mouse events, S and a name
# typed, the window closed; then the bytes of the game files it wrote are checked.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d /tmp/chessrec-smoke-XXXXXX)"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  # SMOKE_KEEP=1 keeps the folder (trace, program output, files) to look at.
  if [ -n "${SMOKE_KEEP:-}" ]; then echo "smoke: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
cd "$work"
fail() {
  echo "smoke: $*"
  echo "--- trace"; cat trace.txt 2>/dev/null || true
  echo "--- program output"; cat app.log 2>/dev/null || true
  exit 1
}
# Waits up to $2 seconds for a command to succeed.
wait_for() {
  local what="$1" seconds="$2"
  for _ in $(seq $((seconds * 10))); do
    eval "$what" && return 0
    sleep 0.1
  done
  return 1
}
bells() { grep -c ' bell$' trace.txt 2>/dev/null || true; }

for n in $(seq 141 170); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
done
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
export DISPLAY="$disp" SDL_AUDIODRIVER=dummy
wait_for "xdotool getdisplaygeometry >/dev/null 2>&1" 10 || fail "Xvfb did not start"

# Leaks reported at exit come from the system's own libraries (D-Bus, the GL driver) that SDL
# loads, not from the program.
ASAN_OPTIONS=detect_leaks=0 "$bin" --trace trace.txt >app.log 2>&1 &
app=$!
win="$(timeout 20 xdotool search --sync --name "^chessrec$" | head -n 1 || true)"
[ -n "$win" ] || fail "no window"
# The first bell: the start screen is gone and the main loop runs.
wait_for '[ "$(bells)" -ge 1 ]' 20 || fail "the board did not come up"

eval "$(xdotool getwindowgeometry --shell "$win")"
# The 640 x 200 screen is shown 4:3, letterboxed in the window.
read -r aw ah ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
  aw = w; if (h * 4 / 3 < aw) aw = h * 4 / 3; ah = aw * 3 / 4
  printf "%f %f %f %f\n", aw, ah, (w - aw) / 2, (h - ah) / 2 }')
# Screen pixel (x, y) to the window.
point() {
  awk -v x="$1" -v y="$2" -v aw="$aw" -v ah="$ah" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%d %d\n", ox + (x + 0.5) * aw / 640, oy + (y + 0.5) * ah / 200 }'
}
move() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$win" $(point "$1" "$2")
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

python3 "$here/close_window.py" "$win"
wait_for '! kill -0 "$app" 2>/dev/null' 15 || fail "the window closed but the program goes on"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status"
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
