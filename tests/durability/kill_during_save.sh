#!/usr/bin/env bash
# A save killed (SIGKILL, strace's fault injection) at each system call it makes: the next load
# finds the old game or the new one, byte for byte, with its own notes, and nothing staged
# beside it. Once over a game without notes, once over one whose notes the save moves aside.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
work="$(mktemp -d /tmp/chessrec-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Usage: kill_each_call NAME OLD_SCRIPT
kill_each_call() {
  local run="$work/$1" script="$2"
  mkdir -p "$run/old" "$run/new"
  (cd "$run/old" && printf '%s' "$script" > old.script && "$bin" --script old.script && rm old.script)
  cp -r "$run/old"/KEEP* "$run/new/"
  (cd "$run/new" && printf '%s' "$new_script" > new.script && "$bin" --script new.script && rm new.script)
  [ -f "$run/new/KEEP/TXT00002.DAT" ] || { echo "$1: the new game's note did not come along"; exit 1; }
  [ ! -e "$run/new/KEEP/TXT00001.DAT" ] || { echo "$1: the replaced game's note stayed"; exit 1; }
  cmp -s "$run/old/KEEP.GAM" "$run/new/KEEP.GAM" && { echo "$1: the two games are the same"; exit 1; }

  # The save's system calls: from the first that names the game to the folder's last sync.
  mkdir "$run/traced"
  cp -r "$run/old"/KEEP* "$run/traced/"
  (cd "$run/traced" && printf '%s' "$new_script" > new.script && strace -qq -o ../calls.txt "$bin" --script new.script)
  mapfile -t calls < <(awk '
    { name = $0; sub(/\(.*/, "", name); count[name]++ }
    /KEEP/ && !started { started = 1 }
    started { call[++n] = name " " count[name]; if (name == "fsync") last = n }
    END { for (i = 1; i <= last; i++) print call[i] }
  ' "$run/calls.txt")
  [ "${#calls[@]}" -gt 10 ] || { echo "$1: no save found in the trace"; exit 1; }
  echo "$1: a save makes ${#calls[@]} system calls"

  local -A seen=()
  local call name k dir status found
  for call in "${calls[@]}"; do
    read -r name k <<<"$call"
    dir="$run/kill-$name-$k"
    mkdir "$dir"
    cp -r "$run/old"/KEEP* "$dir/"
    printf '%s' "$new_script" > "$dir/new.script"
    status="$(killed_at "$name" "$k" "$dir" "$bin" --script new.script)"
    if [ "$status" -ne 137 ]; then echo "$1: $name #$k: not killed (status $status)"; exit 1; fi
    if ! found="$(check_pair "$dir" "$run/old" "$run/new")"; then
      echo "$1: killed at $name #$k: $found"
      exit 1
    fi
    seen[$found]=1
    rm -rf "$dir"
  done
  # Killed early the old game stands, killed late the new one.
  [ -n "${seen[old]:-}" ] && [ -n "${seen[new]:-}" ] || { echo "$1: expected both old and new outcomes: ${!seen[*]}"; exit 1; }
  echo "$1: killed at each of ${#calls[@]} system calls: the old game or the new one every time"
}

kill_each_call over-a-game-without-notes "$old_script"
kill_each_call over-a-game-with-notes "$old_notes_script"
