# Shared by the durability tests: scripts that make an old game and save a new one over it,
# and the check that a folder holds exactly one of the two after the next load.
# 1. d4, the pointer left over the panel.
d4_moves='wait 3
mouse 210 162
mouse 210 162 left
mouse 210 137 left
mouse 210 112 left
mouse 210 112
mouse 600 195
'
old_script="${d4_moves}key S
type KEEP
key enter
wait 1
"
# The same game with a note of its own in KEEP/, which a save over it moves aside.
old_notes_script="${old_script}mouse 100 100 right
mouse 100 100
type old
key ctrl-Q
"
# e2-e4 and e7-e5, saved over KEEP (the question answered Y), with a note typed first so that
# the notes folder goes along.
new_script='wait 3
mouse 270 162
mouse 270 162 left
mouse 270 137 left
mouse 270 112 left
mouse 270 112
mouse 270 37
mouse 270 37 left
mouse 270 62 left
mouse 270 87 left
mouse 270 87
mouse 100 100 right
mouse 100 100
type FIRST
key enter
type hi
key ctrl-Q
mouse 600 195
key S
type KEEP
key enter
key Y
wait 1
'
load_script='wait 3
mouse 600 195
key G
type KEEP
key enter
wait 1
text loaded.txt
'
# Usage: same_game DIR REF -> 0 when DIR holds REF's pair and notes folder (or, like REF, none).
same_game() {
  cmp -s "$1/KEEP.GAM" "$2/KEEP.GAM" && cmp -s "$1/KEEP.HBD" "$2/KEEP.HBD" || return 1
  if [ -e "$2/KEEP" ]; then diff -r "$1/KEEP" "$2/KEEP" >/dev/null 2>&1; else [ ! -e "$1/KEEP" ]; fi
}
# Usage: check_pair DIR OLD NEW -> 0 when DIR holds OLD's pair or NEW's, nothing staged beside.
check_pair() {
  local dir="$1" old="$2" new="$3"
  (cd "$dir" && printf '%s' "$load_script" > load.script && ASAN_OPTIONS=detect_leaks=0 "$bin" --script load.script) || return 1
  if grep -q 'Game not loaded' "$dir/loaded.txt"; then echo "the load refused the pair"; return 1; fi
  local left
  left="$(cd "$dir" && ls -A | grep -v -x -e KEEP.GAM -e KEEP.HBD -e KEEP -e FIRST -e load.script -e loaded.txt -e new.script || true)"
  if [ -n "$left" ]; then echo "left beside the pair: $left"; return 1; fi
  # Each game with its own notes folder, or none when it has no notes.
  if same_game "$dir" "$old"; then echo old; return 0; fi
  if same_game "$dir" "$new"; then echo new; return 0; fi
  echo "a pair that is neither the old game nor the new one"
  return 1
}
export ASAN_OPTIONS=detect_leaks=0
# Tests that mount their own folders skip (77) where no mount namespace can be made.
need_mount_namespace() {
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: no mount namespace here"
    exit 77
  fi
}
# Usage: killed_at CALL K DIR COMMAND... -> the status of COMMAND run in DIR and killed
# (SIGKILL, by strace) at its K-th system call CALL; 137 when it was killed there.
killed_at() {
  local name="$1" k="$2" dir="$3" status=0
  shift 3
  { (cd "$dir" && strace -qq -o /dev/null -e trace="$name" -e inject="$name":signal=KILL:when="$k" \
    "$@" >/dev/null 2>&1) || status=$?; } 2>/dev/null
  echo "$status"
}
