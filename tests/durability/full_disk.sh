#!/usr/bin/env bash
# A disk that fills at every point of a save (a small tmpfs with a little room left, from none
# to enough): the save says DISK FULL, never "Device I/O error", the old pair stays byte for
# byte with nothing staged beside it, and with room enough the new game is written. Skipped (77)
# where no mount namespace can be made.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
need_mount_namespace
work="$(mktemp -d /tmp/chessrec-full-XXXXXX)"
trap 'rm -rf "$work"' EXIT
save_script="${new_script%%mouse 100 100 right*}mouse 600 195
key S
type KEEP
key enter
key Y
wait 8
"
mkdir "$work/old" "$work/new" "$work/disk"
(cd "$work/old" && printf '%s' "$old_script" > old.script && "$bin" --script old.script && rm old.script)
cp "$work/old"/KEEP.* "$work/new/"
(cd "$work/new" && printf '%s' "$save_script" > save.script && "$bin" --script save.script && rm save.script)
printf '%s' "$save_script" > "$work/save.script"

outcomes=""
for room in 0 4 8 12 16 20 24 28 32 48; do
  unshare -m --propagation private sh -c '
    set -e
    mount -t tmpfs -o size=256k tmpfs "$1/disk"
    cp "$1/old"/KEEP.* "$1/disk/"
    avail=$(df --output=avail -B1 "$1/disk" | tail -n 1)
    fill=$((avail - $3 * 1024))
    [ "$fill" -le 0 ] || head -c "$fill" /dev/zero > "$1/disk/filler"
    cd "$1/disk"
    "$2" --script "$1/save.script" --trace "$1/trace.txt" >/dev/null 2>&1 || echo "exit $?" >> "$1/trace.txt"
    rm -f filler
    mkdir -p "$1/after"
    rm -rf "$1/after"/*
    cp -a . "$1/after/"
  ' sh "$work" "$bin" "$room"
  grep -q ' exit 0$' "$work/trace.txt" || { echo "$room KiB free: the program did not end well"; cat "$work/trace.txt"; exit 1; }
  if grep -q 'error 57' "$work/trace.txt"; then echo "$room KiB free: a full disk was a device I/O error"; exit 1; fi
  left="$(cd "$work/after" && ls -A | grep -v -x -e KEEP.GAM -e KEEP.HBD || true)"
  [ -z "$left" ] || { echo "$room KiB free: left beside the pair: $left"; exit 1; }
  if cmp -s "$work/after/KEEP.GAM" "$work/new/KEEP.GAM" && cmp -s "$work/after/KEEP.HBD" "$work/new/KEEP.HBD"; then
    outcomes+=" $room:new"
  elif cmp -s "$work/after/KEEP.GAM" "$work/old/KEEP.GAM" && cmp -s "$work/after/KEEP.HBD" "$work/old/KEEP.HBD"; then
    grep -q 'error 61 continue' "$work/trace.txt" || { echo "$room KiB free: not saved, and no DISK FULL"; exit 1; }
    outcomes+=" $room:old"
  else
    echo "$room KiB free: neither the old pair nor the new one"
    exit 1
  fi
done
echo "room left and what the folder held after the save:$outcomes"
case "$outcomes" in *old*new*) ;; *) echo "expected full disks and one with room"; exit 1 ;; esac
