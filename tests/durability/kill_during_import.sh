#!/usr/bin/env bash
# chessrec-pgn --import --force killed (SIGKILL, strace's fault injection) at each system call of
# its save into place, and at a sample of the calls before it while it records the game: the next
# load finds the old game or the new one, byte for byte, with its own notes and tags, and nothing
# of the import (no working folder, nothing staged) is left beside it.
set -euo pipefail
bin="$(realpath "$1")"
pgn="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
work="$(mktemp -d /tmp/chessrec-import-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT

printf '[Event "Old"]\n\n1. d4 {old note} d5 *\n' > "$work/old.pgn"
printf '[Event "New"]\n\n1. e4 {new note} e5 (1... c5 {a variation}) 2. Nf3 *\n' > "$work/new.pgn"
mkdir "$work/old" "$work/new" "$work/traced"
(cd "$work/old" && "$pgn" --import ../old.pgn KEEP)
cp -r "$work/old"/KEEP* "$work/new/"
(cd "$work/new" && "$pgn" --import ../new.pgn KEEP --force)
[ -f "$work/new/KEEP/TAGS.PGN" ] && [ -f "$work/old/KEEP/TAGS.PGN" ] || { echo "the games have no tags"; exit 1; }
cmp -s "$work/old/KEEP.GAM" "$work/new/KEEP.GAM" && { echo "the two games are the same"; exit 1; }

cp -r "$work/old"/KEEP* "$work/traced/"
(cd "$work/traced" && strace -qq -o ../calls.txt "$pgn" --import ../new.pgn KEEP --force)
# Every call from the first that stages a part beside the game to the end; every 20th before it,
# from the first that names the game.
mapfile -t calls < <(awk '
  { name = $0; sub(/\(.*/, "", name); count[name]++ }
  /KEEP/ && !started { started = 1 }
  /KEEP\.GAM\.new~/ && !/import~/ && !placing { placing = 1 }
  started && (placing || ++before % 20 == 1) { print name " " count[name] }
' "$work/calls.txt")
[ "${#calls[@]}" -gt 50 ] || { echo "no import found in the trace"; exit 1; }

declare -A seen=()
for call in "${calls[@]}"; do
  read -r name k <<<"$call"
  dir="$work/kill-$name-$k"
  mkdir "$dir"
  cp -r "$work/old"/KEEP* "$dir/"
  status="$(killed_at "$name" "$k" "$dir" "$pgn" --import ../new.pgn KEEP --force)"
  # A call the import makes fewer times than traced (a folder listed faster) ends it unkilled.
  if [ "$status" -ne 137 ] && [ "$status" -ne 0 ]; then echo "$name #$k: the import failed ($status)"; exit 1; fi
  if ! found="$(check_pair "$dir" "$work/old" "$work/new")"; then
    echo "import killed at $name #$k: $found"
    exit 1
  fi
  seen[$found]=1
  rm -rf "$dir"
done
[ -n "${seen[old]:-}" ] && [ -n "${seen[new]:-}" ] || { echo "expected both old and new outcomes: ${!seen[*]}"; exit 1; }
echo "an import killed at each of ${#calls[@]} system calls: the old game or the new one, whole, every time"
