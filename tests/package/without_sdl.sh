#!/usr/bin/env bash
# The core, the headless program and the tools build without SDL, and the program then runs its
# scripts as the window build does.
# Usage: without_sdl.sh SOURCE_DIR BUILD_DIR GENERATOR WINDOW_BUILD_PROGRAM
set -euo pipefail
src="$1"
build="$2"
generator="$3"
window_program="$4"
jobs="${CHESSREC_JOBS:-4}"
work="$(mktemp -d /tmp/chessrec-nosdl-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DCHESSREC_TESTS=OFF \
  -DCHESSREC_WITH_SDL=OFF >/dev/null
grep -q "^SDL2_DIR" "$build/CMakeCache.txt" && fail "the configuration looked for SDL2"
cmake --build "$build" -j "$jobs" >/dev/null
for program in chessrec chessrec-pgn tools/pictures/grhtool tools/font/psf2font; do
  if readelf -d "$build/$program" | grep -qi sdl; then fail "$program links SDL"; fi
done

cd "$work"
status=0
DISPLAY=:0 "$build/chessrec" 2>err.txt || status=$?
[ "$status" = 1 ] || fail "without a window and a script: status $status"
grep -q "run it headless with --script" err.txt || fail "no word on how to run it: $(cat err.txt)"
printf 'wait 3\nshot board.png\ntext board.txt\n' >s.script
"$build/chessrec" --script s.script
mv board.png headless.png
mv board.txt headless.txt
"$window_program" --script s.script
cmp headless.png board.png || fail "the headless build shows another screen"
cmp headless.txt board.txt || fail "the headless build shows other text"
echo "built and ran without SDL"
