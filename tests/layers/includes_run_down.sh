#!/usr/bin/env bash
# Every include of the program's own headers runs down the layers: a module sees only what is
# below it, and of the engine client only what must. Prints each include that runs up (file:line
# and what it reaches) and fails on one.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$src"

rank() {
  case "$1" in
    src/platform) echo 0 ;; src/engine) echo 0 ;; src/chess) echo 1 ;; src/record) echo 2 ;; src/rules) echo 2 ;;
    src/display) echo 3 ;; src/input) echo 4 ;; src/files) echo 5 ;; src/movelist) echo 5 ;; src/shell) echo 6 ;;
    src/pgn) echo 7 ;; web) echo 8 ;;
    *) echo -1 ;;
  esac
}

# The engine client is pure process I/O: only the few modules that talk to an engine see it.
seen_by() {
  case "$1" in
    src/engine) case "$2" in src/engine | src/shell | src/pgn) return 0 ;; *) return 1 ;; esac ;;
    *) return 0 ;;
  esac
}

up=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  target="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$rest")"
  [[ "$target" == */* ]] || continue
  from="$(rank "$(dirname "$file")")"
  to_dir="src/${target%/*}"
  to="$(rank "$to_dir")"
  if ((to < 0)); then continue; fi
  if ((to > from)); then
    echo "$file:$line: includes $target"
    up=$((up + 1))
  elif ! seen_by "$to_dir" "$(dirname "$file")"; then
    echo "$file:$line: includes $target, which only the modules that talk to an engine see"
    up=$((up + 1))
  fi
done < <(grep -n '#include "' src/{platform,engine,chess,record,rules,display,input,files,movelist,shell,pgn}/*.{h,cpp} web/*.{h,cpp} 2>/dev/null || true)

if ((up > 0)); then
  echo "includes-run-down: $up includes run up the layers" >&2
  exit 1
fi
echo "includes-run-down: every include runs down"
