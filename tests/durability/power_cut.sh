#!/usr/bin/env bash
# A power cut right after a save, after a note typed, and after an import: the program works on an
# ext4 file system in a loop-mounted image, and the image is copied the moment the program has
# ended, before anything else is flushed. The copy, mounted (its journal replayed), holds the new
# game, byte for byte, with every note and tag, and nothing staged. Needs root for the loop
# device; skipped (77) without it.
set -euo pipefail
bin="$(realpath "$1")"
pgn="$(realpath "$2")"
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
# Nothing writes to the disk but what the program forces there: no tables initialised in the
# background, no journal commit by the clock while the image is copied.
mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$work/disk.img"
if ! mount -o loop,commit=300 "$work/disk.img" "$work/disk" 2>"$work/mount.log"; then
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

# Usage: cut_copy NAME -> the image copied as a cut leaves it, mounted on $work/NAME. Each copy is a
# new file on a new loop device: a mount of a file that a loop device still holds would reuse that
# device and show what it read before.
cut_copy() {
  cp --sparse=always "$work/disk.img" "$work/$1.img"
  mkdir "$work/$1"
  mount -o loop "$work/$1.img" "$work/$1" || { echo "the copy does not mount"; exit 1; }
  mounted+=("$work/$1")
}

# A note typed into a game and left with Ctrl+Q, the program ended at once: every byte typed is
# in the copy, and no record of the notes file is empty or zeros.
rm -rf "$work/disk"/* "$work/disk"/.[!.]* 2>/dev/null || true
printf '%s' 'wait 3
mouse 100 100 right
mouse 100 100
type NOTE
key enter
type first line of the note
type second line typed
key ctrl-Q
' > "$work/disk/note.script"
sync
(cd "$work/disk" && "$bin" --script note.script >/dev/null)
cut_copy note
if ! cmp -s "$work/note/NOTE/TXT00000.DAT" "$work/disk/NOTE/TXT00000.DAT"; then
  echo "after a cut right after a note: the notes file is not whole"
  ls -la "$work/note" "$work/note/NOTE" "$work/disk/NOTE" || true
  cmp "$work/note/NOTE/TXT00000.DAT" "$work/disk/NOTE/TXT00000.DAT" || true
  exit 1
fi
echo "after a power cut right after a note: every byte of it"

# An import with notes and tags that said it was done: the game, its notes and its tags whole.
rm -rf "$work/disk"/* "$work/disk"/.[!.]* 2>/dev/null || true
printf '[Event "Cut"]\n[White "A"]\n\n1. e4 {a note} e5 (1... c5 {another}) 2. Nf3 {a third} *\n' > "$work/disk/cut.pgn"
sync
(cd "$work/disk" && "$pgn" --import cut.pgn CUT >/dev/null)
cut_copy import
for f in CUT.GAM CUT.HBD CUT/TAGS.PGN CUT/TXT00001.DAT CUT/TXT01002.DAT CUT/TXT00003.DAT; do
  cmp -s "$work/import/$f" "$work/disk/$f" || { echo "after a cut right after an import: $f is not whole"; exit 1; }
done
[ -z "$(ls -A "$work/import" | grep -v -x -e CUT.GAM -e CUT.HBD -e CUT -e cut.pgn -e lost+found)" ] ||
  { echo "after a cut right after an import: something of it is left: $(ls -A "$work/import")"; exit 1; }
echo "after a power cut right after an import: the game, its notes and tags, whole"
