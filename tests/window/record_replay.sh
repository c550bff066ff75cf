#!/usr/bin/env bash
# A session in the real window under --record, with keys typed while the pointer is over the
# board, a note, a new line, typed moves and a save; its record replayed headless under --script must end
# with the same picture and write the same files.
set -euo pipefail
bin="$(realpath "$1")"
# shellcheck source=window_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"
start_xvfb 341 370

rest() { xdotool $(to 600 195); sleep 0.3; }
burst_drag() {  # file x, from y to y, one rank apart each step
  local x="$1" y="$2" to_y="$3" step
  step=$(( to_y > y ? 25 : -25 ))
  xdotool $(to "$x" "$y") mousedown 1; sleep 0.15
  while [ "$((y + step))" -ne "$to_y" ]; do y=$((y + step)); xdotool $(to "$x" "$y"); sleep 0.15; done
  xdotool $(to "$x" "$to_y") mouseup 1; sleep 0.3
}

mkdir session
cd session
start_app --record rec.script
burst_drag 270 162 112                       # e2-e4
wait_for '[ "$(bells)" -ge 2 ]' 5 || fail "e2-e4 was not taken"
# Typed over the board: taken back and played again once the pointer is over the panel.
xdotool $(to 270 75); sleep 0.3
xdotool type --delay 100 tf
sleep 0.3
rest
burst_drag 210 37 87                         # d7-d5
xdotool $(to 270 100) click 3; sleep 0.5     # the notes: a name first, then a line
xdotool type --delay 60 REC; xdotool key Return; sleep 0.3
xdotool type --delay 60 'hello there'; xdotool key ctrl+q; sleep 0.5
rest
xdotool $(to 625 66) click 1; sleep 0.3      # a new line
burst_drag 330 162 137                       # f2-f3 on it
rest
xdotool key Return; sleep 0.3                # moves typed into the move entry, one rubbed out
xdotool type --delay 60 '2... Nc6 3. Nh3 Nb4+ Q'; xdotool key BackSpace; sleep 0.2
xdotool key Return; sleep 1
xdotool key s; sleep 0.3; xdotool key Return
wait_for '[ -s REC.GAM ] && [ -s REC.HBD ]' 10 || fail "the game was not saved"
sleep 3
window_picture end.pgm
close_app
grep -q '^key\|^type' rec.script || fail "no keys recorded"

mkdir ../replay
cd ../replay
# The picture before the close button's step, which ends the replay as it ended the session.
grep -q '^close$' ../session/rec.script || fail "the close button is not in the record"
sed -e '/^close$/i shot end.png\ntext end.txt' -e '0,/^type 2$/s//text typing.txt\ntype 2/' ../session/rec.script >rec.script
"$bin" --script rec.script >replay.log 2>&1 || fail "the replay failed: $(cat replay.log)"
node() { sed -n 's/.*Curr NodeNum: *\([0-9]*\).*/\1/p' "$1"; }
[ "$(node end.txt)" -eq "$(($(node typing.txt) + 3))" ] || fail "the three typed moves are not replayed"
convert end.png -strip -colorspace gray -depth 8 pgm:end.pgm
d="$(differing ../session/end.pgm end.pgm)"
[ "$d" -le 8 ] || fail "the replay ends with another picture ($d pixels differ)"
cd ../session
files="$(find . -name '*.GAM' -o -name '*.HBD' -o -name '*.DAT' | sort)"
[ -n "$files" ] || fail "the session wrote no files"
[ "$files" = "$(cd ../replay && find . -name '*.GAM' -o -name '*.HBD' -o -name '*.DAT' | sort)" ] ||
  fail "the replay wrote other files"
for f in $files; do cmp -s "$f" "../replay/$f" || fail "$f differs after the replay"; done
echo "ok: the recorded session replays to the same picture and files: $(echo $files)"
