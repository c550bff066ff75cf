#!/usr/bin/env bash
# A save whose second rename fails (strace's fault injection), for a refusal, a full disk and a
# failing disk: the new game file is in place, the old line file and notes stay, the panel says
# exactly that, and the next load finishes the save as it promises.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }
work="$(mktemp -d /tmp/chessrec-rename-XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/old" "$work/new"
(cd "$work/old" && printf '%s' "$old_script" > old.script && "$bin" --script old.script && rm old.script)
cp "$work/old"/KEEP.* "$work/new/"
(cd "$work/new" && printf '%s' "$new_script" > new.script && "$bin" --script new.script && rm new.script)

# The error, and how long after the save's last key the panel still shows what it says: a full
# or failing disk has its five seconds of message first.
for case in EACCES:1:read-only ENOSPC:5.5:disk\ full EIO:5.5:disk\ error; do
  IFS=: read -r err wait why <<<"$case"
  dir="$work/$err"
  mkdir "$dir"
  cp "$work/old"/KEEP.* "$dir/"
  printf '%swait %s\ntext saved.txt\n' "${new_script%wait 1
}" "$wait" > "$dir/save.script"
  (cd "$dir" && strace -qq -o /dev/null -e trace=rename -e inject=rename:error="$err":when=2 \
    "$bin" --script save.script >/dev/null 2>&1) || { echo "$err: the program did not end well"; exit 1; }
  said="$(sed -n '17,24p' "$dir/saved.txt" | cut -c62-80 | tr -s ' \n' '  ' | sed 's/ $//')"
  want="Save not finished: KEEP.GAM replaced, KEEP.HBD and the notes not: $why. Loading KEEP finishes the save."
  [ "$said" = "$want" ] || { echo "$err: the panel said: $said"; echo "instead of:         $want"; exit 1; }
  cmp -s "$dir/KEEP.GAM" "$work/new/KEEP.GAM" || { echo "$err: the new game file is not in place"; exit 1; }
  cmp -s "$dir/KEEP.HBD" "$work/old/KEEP.HBD" || { echo "$err: the old line file is gone"; exit 1; }
  [ ! -e "$dir/KEEP" ] || { echo "$err: the notes were put in place"; exit 1; }
  rm "$dir/save.script" "$dir/saved.txt"
  found="$(check_pair "$dir" "$work/old" "$work/new")" || { echo "$err: $found"; exit 1; }
  [ "$found" = new ] || { echo "$err: the next load did not finish the save"; exit 1; }
done
echo "a failed second rename is told as it is, and the next load finishes the save"
