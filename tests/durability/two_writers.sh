#!/usr/bin/env bash
# Two programs saving the same game name at the same moment, again and again: the pair on the
# disk is always one program's whole game, never one's node file with the other's line file.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
work="$(mktemp -d /tmp/chessrec-two-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# One game of one line; the other of two lines, so their line files differ too.
one_line="$d4_moves"
two_lines="${one_line}key V
mouse 210 37
mouse 210 37 left
mouse 210 62 left
mouse 210 87 left
mouse 210 87
mouse 600 195
"
saves=''
for _ in $(seq 1 15); do saves+=$'key S\ntype KEEP\nkey enter\nkey Y\nwait 1\n'; done

mkdir "$work/a" "$work/b"
(cd "$work/a" && printf '%s' "${one_line}${saves}" > s.script && "$bin" --script s.script >/dev/null)
(cd "$work/b" && printf '%s' "${two_lines}${saves}" > s.script && "$bin" --script s.script >/dev/null)
cmp -s "$work/a/KEEP.GAM" "$work/b/KEEP.GAM" && { echo "the two games are one"; exit 1; }
[ "$(stat -c %s "$work/b/KEEP.HBD")" = 312 ] || { echo "the second game has not two lines"; exit 1; }

# Usage: whole_game DIR -> 0 when DIR's pair is one program's game: its node file, and its own
# lines at the start of the line file (a save keeps a longer file's further lines after them).
whole_game() {
  local x
  for x in a b; do
    local size
    size="$(stat -c %s "$work/$x/KEEP.HBD")"
    if cmp -s "$1/KEEP.GAM" "$work/$x/KEEP.GAM" && cmp -s -n "$size" "$1/KEEP.HBD" "$work/$x/KEEP.HBD" &&
      [ "$(stat -c %s "$1/KEEP.HBD")" -ge "$size" ]; then
      return 0
    fi
  done
  return 1
}

# One save held up while it writes its parts, while the other program saves: the second waits
# for the first, so both saves are made and the pair is the second's whole game (without the
# lock the second would take the first's parts for a cut-off save's and remove them).
if command -v strace >/dev/null; then
  dir="$work/held"
  mkdir "$dir"
  once=$'key S\ntype KEEP\nkey enter\nkey Y\nwait 1\ntext saved.txt\n'
  printf '%s' "${one_line}${once}" > "$dir/a.script"
  printf '%s' "${two_lines}${once}" > "$dir/b.script"
  mkdir "$dir/first"
  # The sync of the staged parts waits 1.5 s.
  (cd "$dir" && strace -qq -o /dev/null -e trace=syncfs -e inject=syncfs:delay_enter=1500000:when=1 \
    "$bin" --script a.script >/dev/null 2>&1; mv saved.txt first/) &
  first=$!
  sleep 0.7
  (cd "$dir" && "$bin" --script b.script >/dev/null 2>&1)
  wait "$first"
  if grep -q "not saved" "$dir/first/saved.txt"; then echo "a save held while it wrote: it was refused"; exit 1; fi
  whole_game "$dir" || { echo "a save held while it wrote: a pair that is neither program's game"; exit 1; }
  cmp -s "$dir/KEEP.GAM" "$work/b/KEEP.GAM" || { echo "a save held while it wrote: the second save is lost"; exit 1; }
  echo "a save held while it wrote its parts: the other program's save waited for it"
  rm -rf "$dir"
fi

for round in $(seq 1 20); do
  dir="$work/round-$round"
  mkdir "$dir"
  printf '%s' "${one_line}${saves}" > "$dir/a.script"
  printf '%s' "${two_lines}${saves}" > "$dir/b.script"
  (cd "$dir" && "$bin" --script a.script >/dev/null 2>&1) &
  first=$!
  (cd "$dir" && "$bin" --script b.script >/dev/null 2>&1) &
  second=$!
  wait "$first" "$second"
  if ! whole_game "$dir"; then
    echo "round $round: a pair that is neither program's game"
    exit 1
  fi
  left="$(cd "$dir" && ls -A | grep -v -x -e KEEP.GAM -e KEEP.HBD -e a.script -e b.script || true)"
  [ -z "$left" ] || { echo "round $round: left beside the pair: $left"; exit 1; }
  rm -rf "$dir"
done
echo "two programs saving one name at once, 20 rounds of 15 saves each: always one whole game"
