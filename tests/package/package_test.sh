#!/usr/bin/env bash
# The program as a user installs it: a Release build packed with cpack, the .deb unpacked into a
# scratch root, and the installed program run from a folder that has nothing to do with it.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR GENERATOR
set -euo pipefail
src="$1"
build="$2"
generator="$3"
jobs="${CHESSREC_JOBS:-4}"
work="$(mktemp -d /tmp/chessrec-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DCHESSREC_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
rm -f "$build"/chessrec_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/chessrec_*.deb)"
echo "package: $deb"
dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
# The engine of the analysis is recommended, not required: the program goes on without it.
[ "$(dpkg-deb -f "$deb" Recommends)" = stockfish ] || fail "the package does not recommend stockfish"

# The start screen, then the board with every piece of the start position, from the pictures
# the package installed; nothing said about missing files.
mkdir "$work/elsewhere"
cat >"$work/elsewhere/s.script" <<'SCRIPT'
text start.txt
wait 3
shot board.png
SCRIPT
run_installed() {  # program, folder: runs the script there and checks what it shows
  local program="$1" dir="$2"
  (cd "$dir" && "$program" --script s.script 2>err.txt) || fail "$program exited with $?"
  [ ! -s "$dir/err.txt" ] || fail "$program said: $(cat "$dir/err.txt")"
  grep -q "I N I T I A L I Z I N G   V A R I A B L E S" "$dir/start.txt" || fail "no start screen from $program"
  "$build/tools/pictures/grhtool" board "$dir/expected.png" "$usr/share/chessrec" --flat
  convert "$dir/board.png" -crop 480x200+0+0 +repage -colorspace gray "$dir/shown.png"
  local diff
  diff="$(compare -metric AE "$dir/shown.png" "$dir/expected.png" null: 2>&1 || true)"
  [ "$diff" = 0 ] || fail "$program: the board differs from the start position in $diff pixels"
}
run_installed "$usr/games/chessrec" "$work/elsewhere"
echo "the unpacked program shows the start screen and the start position"
[ "$("$usr/games/chessrec-pgn" --version)" = "$("$usr/games/chessrec" --version | sed 's/^chessrec/chessrec-pgn/')" ] ||
  fail "chessrec-pgn --version"
# The import runs the program headless, on the pictures the package installed.
printf '[Event "x"]\n\n1. e4 e5 {a note} 2. Nf3 *\n' >"$work/elsewhere/g.pgn"
(cd "$work/elsewhere" && "$usr/games/chessrec-pgn" --import g.pgn GAME) || fail "chessrec-pgn --import"
(cd "$work/elsewhere" && "$usr/games/chessrec-pgn" GAME) | grep -q "^1. e4 e5 {a note} 2. Nf3 \*$" ||
  fail "chessrec-pgn: the imported game exported"
echo "the unpacked chessrec-pgn imports a game and exports it again"

# An installed tree copied to another folder still finds its data.
cmake --install "$build" --prefix "$work/first" >/dev/null
mkdir -p "$work/moved/deeper"
mv "$work/first" "$work/moved/deeper/tree"
mkdir "$work/elsewhere2"
cp "$work/elsewhere/s.script" "$work/elsewhere2/"
run_installed "$work/moved/deeper/tree/bin/chessrec" "$work/elsewhere2"
cmp "$work/elsewhere/board.png" "$work/elsewhere2/board.png" || fail "the moved tree shows another board"
echo "a moved install tree finds its data"

# The build tree's data serves the build tree's own program only: a copy of it elsewhere looks
# beside itself, finds nothing, and says once where it looked.
mkdir -p "$work/copy/bin" "$work/elsewhere3"
cp "$build/chessrec" "$work/copy/bin/"
printf 'wait 200\n' >"$work/elsewhere3/s.script"
(cd "$work/elsewhere3" && "$work/copy/bin/chessrec" --script s.script 2>err.txt) || fail "the copied program failed"
expected="chessrec: board.grh is in none of the folders $work/elsewhere3, $work/copy/share/chessrec"
[ "$(cat "$work/elsewhere3/err.txt")" = "$expected" ] || fail "the copied program said: $(cat "$work/elsewhere3/err.txt")"
echo "a copy of the build tree's program does not use the build tree's data"

desktop-file-validate "$usr/share/applications/chessrec.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml || fail "metainfo"
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/chessrec.png"
  # Sharp pixels: only the screen's lit and unlit, nothing blended between them.
  [ "$(identify -format '%wx%h %k' "$icon")" = "${size}x${size} 2" ] || fail "icon $icon"
done
for page in "$usr"/share/man/man6/chessrec.6.gz "$usr"/share/man/man6/chessrec-pgn.6.gz; do
  warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "desktop entry, metainfo, icons and manual pages are valid"

# Warnings are listed; an error, or lintian failing to run, fails the test.
status=0
lintian --no-cfg --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
[ "$status" = 0 ] || fail "lintian: status $status"
echo "lintian: no errors"
