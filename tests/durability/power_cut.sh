#!/usr/bin/env bash
# A power cut right after a save: the program saves onto an ext4 file system in a loop-mounted
# image, and the image is copied the moment the program has ended, before anything else is
# flushed. The copy, mounted (its journal replayed), holds the new game, byte for byte, and
# nothing staged. Needs root for the loop device; skipped (77) without it.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
if [ "$(id -u)" != 0 ] || ! command -v mkfs.ext4 >/dev/null || ! command -v losetup >/dev/null; then
  echo "skipped: needs root, mkfs.ext4 and losetup"
  exit 77
fi
work="$(mktemp -d /tmp/chessrec-power-XXXXXX)"
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/old" "$work/new" "$work/disk" "$work/copy"
(cd "$work/old" && printf '%s' "$old_script" > old.script && "$bin" --script old.script && rm old.script)
cp "$work/old"/KEEP.* "$work/new/"
(cd "$work/new" && printf '%s' "$new_script" > new.script && "$bin" --script new.script && rm new.script)

truncate -s 32M "$work/disk.img"
mkfs.ext4 -q -F "$work/disk.img"
if ! mount -o loop "$work/disk.img" "$work/disk" 2>"$work/mount.log"; then
  echo "skipped: cannot mount a loop device ($(cat "$work/mount.log"))"
  exit 77
fi
mounted+=("$work/disk")
cp "$work/old"/KEEP.* "$work/disk/"
sync
printf '%s' "$new_script" > "$work/disk/new.script"
sync
(cd "$work/disk" && "$bin" --script new.script >/dev/null)
# The cut: what the file system has not written to its device is not in the copy.
cp --sparse=always "$work/disk.img" "$work/copy.img"
if ! mount -o loop "$work/copy.img" "$work/copy" 2>"$work/mount.log"; then
  echo "the copy does not mount: $(cat "$work/mount.log")"
  exit 1
fi
mounted+=("$work/copy")
rm -rf "$work/copy/lost+found"
found="$(check_pair "$work/copy" "$work/old" "$work/new")" || { echo "after the cut: $found"; exit 1; }
[ "$found" = new ] || { echo "after the cut the old game is back: the save did not reach the disk"; exit 1; }
echo "after a power cut right after the save: the new game, whole"
