#!/usr/bin/env bash
# A folder the program may not write (a read-only bind mount, which binds root too): a game
# loads, a save says why it did nothing, the notes say they cannot be opened, and nothing
# changes. Skipped (77) where no mount namespace can be made.
set -euo pipefail
bin="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/common.sh"
need_mount_namespace
work="$(mktemp -d /tmp/chessrec-ro-XXXXXX)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/games/out" "$work/result"
(cd "$work/games" && printf '%s' "$old_script" > old.script && "$bin" --script old.script && rm old.script)
# The script's texts go to out/, a writable folder mounted inside the read-only one.
cat > "$work/games/out/session.script" <<'SCRIPT'
wait 3
mouse 600 195
key G
type KEEP
key enter
wait 1
text out/loaded.txt
mouse 270 37
mouse 270 37 left
mouse 270 62 left
mouse 270 87 left
mouse 270 87
mouse 600 195
key S
key enter
wait 1
text out/saved.txt
wait 3
key S
type OTHER
key enter
wait 1
text out/other.txt
wait 3
mouse 100 100 right
mouse 100 100
wait 1
text out/notes.txt
key A
wait 1
SCRIPT
listing() { (cd "$work/games" && find . -path ./out -prune -o -printf '%p %s %m %T@\n' | sort; md5sum KEEP.*); }
before="$(listing)"
status=0
unshare -m --propagation private sh -c '
  set -e
  cp "$1/games/out/session.script" "$1/result/"
  mount --bind "$1/games" "$1/games"
  mount -o remount,bind,ro "$1/games" "$1/games"
  mount -t tmpfs tmpfs "$1/games/out"
  cd "$1/games"
  status=0
  "$2" --script "$1/result/session.script" || status=$?
  cp out/*.txt "$1/result/"
  exit $status
' sh "$work" "$bin" >"$work/result/log.txt" 2>&1 || status=$?
fail() { echo "read-only folder: $*"; cat "$work/result/log.txt"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
row() { sed -n "$2p" "$work/result/$1" | cut -c62-; }
[ "$(row loaded.txt 3)" = "Curr NodeNum:   1  " ] || fail "the game did not load: $(row loaded.txt 3)"
for f in saved.txt other.txt; do
  [ "$(row $f 17)" = "Game not saved:    " ] || fail "$f: $(row $f 17)"
  [ "$(row $f 18)" = "read-only          " ] || fail "$f: $(row $f 18)"
done
[ "$(row notes.txt 1 | cut -c1-13)" = "No notes: the" ] || fail "notes: $(row notes.txt 1)"
[ "$(listing)" = "$before" ] || fail "the folder changed"
echo "read-only folder: loaded, saves and notes refused with a reason, nothing changed"
