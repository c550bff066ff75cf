# Shared by the window tests: an X server of their own, the program in its window, real input
# through xdotool, and the window's picture read back at the 640 x 200 of the screen it shows.
# Source it, then: start_xvfb FIRST LAST; start_app ARGS...; ...; stop_app.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d /tmp/chessrec-window-XXXXXX)"
# Settings of its own: a board the user turned would move every drag.
export XDG_CONFIG_HOME="$work/config"
app=""
xvfb=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  # WINDOW_KEEP=1 keeps the folder (pictures, traces, program output) to look at.
  if [ -n "${WINDOW_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  for t in "$work"/trace.txt "$work"/*/trace.txt; do [ -e "$t" ] && { echo "--- $t"; tail -n 20 "$t"; }; done
  for t in "$work"/app.log "$work"/*/app.log; do [ -e "$t" ] && { echo "--- $t"; tail -n 20 "$t"; }; done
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

# Each test that starts an X server takes its own range of display numbers.
start_xvfb() {
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
  done
  Xvfb "$disp" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY="$disp" SDL_AUDIODRIVER=dummy
  wait_for "xdotool getdisplaygeometry >/dev/null 2>&1" 10 || fail "Xvfb did not start"
}

bells() { grep -c ' bell$' trace.txt 2>/dev/null || true; }

# Starts the program in the current folder with a trace, and waits for the board (its first bell).
start_app() {
  # Leaks reported at exit come from the system's own libraries that SDL loads.
  ASAN_OPTIONS=detect_leaks=0 "$bin" --trace trace.txt "$@" >app.log 2>&1 &
  app=$!
  win="$(timeout 20 xdotool search --sync --name "^chessrec$" | head -n 1 || true)"
  [ -n "$win" ] || fail "no window"
  wait_for '[ "$(bells)" -ge 1 ]' 20 || fail "the board did not come up"
  arrange
  xdotool windowfocus --sync "$win"
}

# Where the screen and the move list stand in the window, as the program places them: the 640 x 200
# screen shown 4:3 and the pane beside it at its scale (unless the settings hide it), together
# letterboxed. Sets aw ah ox oy (the screen) and pw px (the pane).
arrange() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local wide=896
  grep -qx 'pane=hidden' "$XDG_CONFIG_HOME/chessrec/settings" 2>/dev/null && wide=640
  read -r aw ah ox oy pw px < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v L="$wide" 'BEGIN {
    bw = w; bh = int(w * 3 * 640 / (4 * L))
    if (bh > h) { bh = h; bw = int(h * 4 * L / (3 * 640)) }
    ox = int((w - bw) / 2); oy = int((h - bh) / 2); aw = int(bw * 640 / L)
    printf "%d %d %d %d %d %d\n", aw, bh, ox, oy, bw - aw, ox + aw }')
}

# The window point at the middle of a character of the move list: line and column from 0 of
# its 25 lines and 32 columns (the first a margin).
pane_point() {
  awk -v l="$1" -v c="$2" -v pw="$pw" -v px="$px" -v ah="$ah" -v oy="$oy" \
    'BEGIN { printf "%d %d\n", px + (c + 0.5) * pw / 32, oy + (l + 0.5) * ah / 25 }'
}

stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}

# Closes the window as its close button does and waits for the orderly end.
close_app() {
  python3 "$here/../smoke/close_window.py" "$win"
  wait_for '! kill -0 "$app" 2>/dev/null' 15 || fail "the window closed but the program goes on"
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# Screen pixel (x, y) to the window, at the pixel's centre.
point() {
  awk -v x="$1" -v y="$2" -v aw="$aw" -v ah="$ah" -v ox="$ox" -v oy="$oy" \
    'BEGIN { printf "%d %d\n", ox + (x + 0.5) * aw / 640, oy + (y + 0.5) * ah / 200 }'
}
# xdotool words that move the pointer to a screen pixel, for one burst of events.
to() { echo "mousemove --window $win $(point "$1" "$2")"; }

# The window's picture sampled at the centre of each screen pixel, as a 640 x 200 grey PGM.
window_picture() {
  xwd -id "$win" -silent | convert xwd:- -strip -colorspace gray -depth 8 pgm:"$work/window.pgm"
  python3 - "$work/window.pgm" "$1" "$aw" "$ah" "$ox" "$oy" <<'PY'
import sys
src, dst, aw, ah, ox, oy = sys.argv[1], sys.argv[2], *map(float, sys.argv[3:])
data = open(src, "rb").read()
parts = data.split(maxsplit=4)
w, h, pixels = int(parts[1]), int(parts[2]), parts[4]
out = bytearray()
for y in range(200):
    wy = int(oy + (y + 0.5) * ah / 200)
    for x in range(640):
        out.append(pixels[wy * w + int(ox + (x + 0.5) * aw / 640)])
open(dst, "wb").write(b"P5 640 200 255\n" + bytes(out))
PY
}

# The picture the headless host makes at the end of a script, as a grey PGM.
script_picture() {
  local dir="$1" steps="$2"
  mkdir -p "$dir"
  printf '%s\nshot end.png\n' "$steps" > "$dir/s.script"
  (cd "$dir" && "$bin" --script s.script >/dev/null 2>&1) || fail "script run in $dir"
  convert "$dir/end.png" -strip -colorspace gray -depth 8 pgm:"$dir/end.pgm"
}

# Pixels in which two grey pictures differ, black and white taken at half grey.
differing() {
  python3 - "$1" "$2" <<'PY'
import sys
def pixels(p):
    d = open(p, "rb").read()
    parts = d.split(maxsplit=4)
    return [b >= 128 for b in parts[4]]
a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
print(sum(x != y for x, y in zip(a, b)) + abs(len(a) - len(b)))
PY
}
