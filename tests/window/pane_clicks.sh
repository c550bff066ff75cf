#!/usr/bin/env bash
# The move list beside the screen in the real window. Moves and a variation typed, then a click
# on a move and one on the variation reach what B, F and the line keys reach: the same screen,
# the same list, the same saved game. A press on the list where nothing is, and a drag let go
# over it, do nothing. The session's record replays the clicks headless to the same picture and
# files. F2 hides the list, narrows the window and is remembered in the settings.
set -euo pipefail
bin="$(realpath "$1")"
# shellcheck source=window_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"
start_xvfb 371 400
settings="$XDG_CONFIG_HOME/chessrec/settings"

rest() { xdotool $(to 600 195); sleep 0.3; }
typed() { rest; xdotool key Return; sleep 0.3; xdotool type --delay 60 "$1"; xdotool key Return; sleep 1; }
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.3; done; }
# Line and column from 0 of the list (column 0 is its margin).
click_pane() { xdotool mousemove --window "$win" $(pane_point "$1" "$2"); sleep 0.2; xdotool click 1; sleep 0.5; }
pane_picture() {
  xwd -id "$win" -silent | convert xwd:- -crop "${pw}x${ah}+${px}+${oy}" +repage -strip -colorspace gray -depth 8 \
    pgm:"$1"
}
# 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6, then back to 2. Nf3 and a variation 2... d6 3. d4.
game() {
  typed 'e4 e5 Nf3 Nc6 Bb5 a6'
  keys B B B
  typed 'd6 d4'
}
save() {
  rest
  xdotool key S; sleep 0.3; xdotool type --delay 60 GAME; xdotool key Return
  wait_for '[ -s GAME.GAM ] && [ -s GAME.HBD ]' 10 || fail "the game was not saved"
  sleep 1
}
end_pictures() {
  rest
  sleep 0.5
  window_picture end.pgm
  pane_picture pane.pgm
}
same_files() {  # folder: the game files here and there, byte for byte
  local f
  for f in GAME.GAM GAME.HBD; do cmp -s "$f" "$1/$f" || fail "$f differs from $1/$f"; done
}

mkdir clicks keys replay
cd clicks
start_app --record rec.script
game
[ "$pw" -gt 0 ] || fail "no move list beside the screen"
click_pane 2 14 # 1... e5, of line 0
click_pane 4 3  # the variation now shown at its branch: line 1, 2... d6
# Nothing there: a press that reached the screen would land on the panel's "Exit Program: X".
click_pane 20 10
# The knight on g8 dragged onto the list: it goes back.
xdotool $(to 390 12) mousedown 1; sleep 0.2
xdotool $(to 390 37); sleep 0.2
xdotool mousemove --window "$win" $(pane_point 20 10); sleep 0.2
xdotool mouseup 1; sleep 0.5
save
end_pictures
close_app
grep -c '^paneclick ' rec.script | grep -qx 2 || fail "the record holds not the two clicks: $(grep paneclick rec.script)"

cd ../keys
start_app
game
keys B B B Down Up F
save
end_pictures
d="$(differing end.pgm ../clicks/end.pgm)"
[ "$d" -le 8 ] || fail "the clicks end on another screen than the keys ($d pixels differ)"
cmp -s pane.pgm ../clicks/pane.pgm || fail "the clicks end with another move list than the keys"
same_files ../clicks

# F2: the list goes, the window narrows by it, the screen stays as it was.
wide="$WIDTH"
xdotool key F2
wait_for 'grep -qx pane=hidden "$settings"' 5 || fail "F2 wrote no pane=hidden to the settings"
sleep 0.5
arrange
[ "$pw" -eq 0 ] && [ "$WIDTH" -lt "$wide" ] || fail "F2 left the window ${WIDTH} wide (was $wide)"
window_picture hidden.pgm
d="$(differing hidden.pgm end.pgm)"
[ "$d" -le 8 ] || fail "without the list the screen is another ($d pixels differ)"
close_app

# The next start keeps it hidden; F2 brings it back.
start_app
[ "$pw" -eq 0 ] && [ "$WIDTH" -lt "$wide" ] || fail "the hidden list came back at the start"
rest
xdotool key F2
wait_for 'grep -qx pane=shown "$settings"' 5 || fail "F2 wrote no pane=shown to the settings"
sleep 0.5
arrange
[ "$WIDTH" -eq "$wide" ] && [ "$pw" -gt 0 ] || fail "F2 did not bring the list back (${WIDTH} wide)"
# Kept while hidden or not, it shows the game: its tags, line and whose move it is.
pane_picture shown.pgm
python3 - shown.pgm <<'PY' || fail "the list came back empty"
import sys
d = open(sys.argv[1], "rb").read().split(maxsplit=4)
w, pixels = int(d[1]), d[4]
# Left of the margin's dividing line, a lit pixel is a letter.
sys.exit(0 if sum(1 for i, p in enumerate(pixels) if p > 128 and i % w > w // 32) > 100 else 1)
PY
close_app

cd ../replay
sed -e '/^close$/i shot end.png' ../clicks/rec.script >rec.script
"$bin" --script rec.script >replay.log 2>&1 || fail "the replay failed: $(cat replay.log)"
convert end.png -strip -colorspace gray -depth 8 pgm:end.pgm
d="$(differing end.pgm ../clicks/end.pgm)"
[ "$d" -le 8 ] || fail "the replayed clicks end on another screen ($d pixels differ)"
same_files ../clicks
echo "ok: clicks on the move list reach what the keys reach; the record replays them; F2 hides the list"
