#!/usr/bin/env bash
# A save killed (SIGKILL, strace's fault injection) at each system call it makes: the next load
# finds the old game or the new one, byte for byte, and nothing staged beside it.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
work="$(mktemp -d /tmp/chessrec-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/old" "$work/new"
(cd "$work/old" && printf '%s' "$old_script" > old.script && "$bin" --script old.script && rm old.script)
cp "$work/old"/KEEP.* "$work/new/"
(cd "$work/new" && printf '%s' "$new_script" > new.script && "$bin" --script new.script && rm new.script)
[ -f "$work/new/KEEP/TXT00002.DAT" ] || { echo "the new game's note did not come along"; exit 1; }
cmp -s "$work/old/KEEP.GAM" "$work/new/KEEP.GAM" && { echo "the two games are the same"; exit 1; }

# The save's system calls: from the first that names the game to the folder's last sync.
mkdir "$work/traced"
cp "$work/old"/KEEP.* "$work/traced/"
(cd "$work/traced" && printf '%s' "$new_script" > new.script && strace -qq -o ../calls.txt "$bin" --script new.script)
mapfile -t calls < <(awk '
  { name = $0; sub(/\(.*/, "", name); count[name]++ }
  /KEEP/ && !started { started = 1 }
  started && !done { print name " " count[name] }
  started && /rename\(.*KEEP\.HBD/ { renamed = 1 }
  renamed && /^fsync\(/ { done = 1 }
' "$work/calls.txt")
[ "${#calls[@]}" -gt 10 ] || { echo "no save found in the trace"; exit 1; }
echo "a save makes ${#calls[@]} system calls"

declare -A seen=()
for call in "${calls[@]}"; do
  read -r name k <<<"$call"
  dir="$work/kill-$name-$k"
  mkdir "$dir"
  cp "$work/old"/KEEP.* "$dir/"
  printf '%s' "$new_script" > "$dir/new.script"
  status=0
  { (cd "$dir" && strace -qq -o /dev/null -e trace="$name" -e inject="$name":signal=KILL:when="$k" \
    "$bin" --script new.script >/dev/null 2>&1) || status=$?; } 2>/dev/null
  if [ "$status" -ne 137 ]; then echo "$name #$k: not killed (status $status)"; exit 1; fi
  if ! found="$(check_pair "$dir" "$work/old" "$work/new")"; then
    echo "killed at $name #$k: $found"
    exit 1
  fi
  seen[$found]=1
  rm -rf "$dir"
done
# Killed early the old game stands, killed late the new one.
[ -n "${seen[old]:-}" ] && [ -n "${seen[new]:-}" ] || { echo "expected both old and new outcomes: ${!seen[*]}"; exit 1; }
echo "killed at each of ${#calls[@]} system calls: the old game or the new one every time"
