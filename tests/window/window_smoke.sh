#!/usr/bin/env bash
# Starts the real program under Xvfb, takes a picture of its window once the board is up, and
# compares it, scaled back to 640 x 200, with the picture the headless host makes of the same screen.
set -euo pipefail
bin="$1"
work="$(mktemp -d /tmp/chessrec-window-XXXXXX)"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# Without a display: its own one line and status 1, nothing from the libraries SDL tries.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$bin" 2>nodisplay.err || status=$?
if [ "$status" != 1 ] || [ "$(wc -l <nodisplay.err)" != 1 ] || ! grep -q '^chessrec: no display' nodisplay.err; then
  echo "without a display, expected one line and status 1; got status $status and:"
  cat nodisplay.err
  exit 1
fi

printf 'wait 4\nshot expected.png\n' > s.script
"$bin" --script s.script

# Each test that starts an X server takes its own range, so parallel tests never meet.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
done
Xvfb "$disp" -screen 0 1600x1200x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$disp" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$disp" SDL_AUDIODRIVER=dummy

"$bin" >app.log 2>&1 &
app=$!
win="$(timeout 20 xdotool search --sync --name '^chessrec$' | head -n 1)"
convert expected.png -threshold 50% expected-bw.png
# The start screen stays two seconds; then the board, within a few seconds more.
sleep 3
for _ in $(seq 20); do
  xwd -id "$win" -silent > window.xwd
  convert window.xwd -crop 960x720+0+0 +repage -filter point -resize '640x200!' -threshold 50% window.png
  diff="$(compare -metric AE window.png expected-bw.png null: 2>&1 || true)"
  # A few pixels may fall the other way where the scaling samples an edge.
  [ "${diff%%.*}" -le 2560 ] && break
  sleep 1
done
echo "pixels that differ: $diff of 128000"
if [ "${diff%%.*}" -gt 2560 ]; then
  cp window.png /tmp/chessrec-window-failed.png
  echo "the window does not show the board (picture kept in /tmp/chessrec-window-failed.png)"
  exit 1
fi
kill "$app"
wait "$app" || true
app=""
