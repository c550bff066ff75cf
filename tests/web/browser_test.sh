#!/usr/bin/env bash
# The page in headless Chromium against the headless host's pictures of the same steps.
# Usage: browser_test.sh CHESSREC PAGE_DIR WORK_DIR. Exit 77 when it cannot run here.
set -euo pipefail
chessrec=$(realpath "$1") page=$(realpath "$2") work=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
chromium=${CHESSREC_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "web test skipped: chromium is not installed (scripts/setup.sh web)"
  exit 77
fi
if [ ! -f "$page/chessrec.wasm" ]; then
  if ! command -v emcc >/dev/null; then
    echo "web test skipped: emscripten is not installed, so there is no page (scripts/setup.sh web)"
    exit 77
  fi
  echo "web test: no page in $page: build it with scripts/build-web" >&2
  exit 1
fi
"$here/setup.sh" "$work"

# The headless host's pictures and files of the same steps.
ref="$work/reference"
rm -rf "$ref" && mkdir -p "$ref"
(cd "$ref" && "$chessrec" --printer printout.txt --script "$here/reference_play.txt" && "$chessrec" --script "$here/reference_load.txt" &&
  "$chessrec" --script "$here/reference_gestures.txt" && "$chessrec" --script "$here/reference_pane.txt")
# Files to open in the page, named as a user's computer might name them.
cp "$ref/WEBTEST.GAM" "$ref/upload.gam" && cp "$ref/WEBTEST.HBD" "$ref/Upload.Hbd" && echo text >"$ref/notes.txt"
pgn="$(dirname "$chessrec")/chessrec-pgn"
if [ -x "$pgn" ]; then
  (cd "$ref" && "$pgn" WEBTEST -o WEBTEST.PGN)
  # PGN files to open: the saved game, the same as the second of two, and one with an illegal move.
  cp "$ref/WEBTEST.PGN" "$ref/e4 e5 game.pgn"
  { printf '[White "First"]\n[Black "Game"]\n\n1. d4 d5 *\n\n'; cat "$ref/WEBTEST.PGN"; } >"$ref/Two games.pgn"
  printf '[Event "?"]\n\n1. e4 e5 2. Ke3 *\n' >"$ref/broken.pgn"
  # Three games, the one in the middle with an illegal move; the last is the saved game.
  { printf '[White "First"]\n[Black "Game"]\n\n1. d4 d5 *\n\n[White "Bad"]\n[Black "Move"]\n\n1. e4 e5 2. Ke3 *\n\n'
    cat "$ref/WEBTEST.PGN"; } >"$ref/Club night.pgn"
  # Opened while a dialogue is open; and another game under the first one's name.
  cp "$ref/WEBTEST.PGN" "$ref/later game.pgn"
  mkdir -p "$ref/other" && printf '[Event "?"]\n\n1. d4 d5 *\n' >"$ref/other/E4E5Game.pgn"
fi
# One file of a game without its partner, other bytes than the game's own.
mkdir -p "$ref/lone" && cp "$ref/WEBTEST.HBD" "$ref/lone/upload.gam"
# A game's two files under a name no game may have.
cp "$ref/WEBTEST.GAM" "$ref/bad name.gam" && cp "$ref/WEBTEST.HBD" "$ref/bad name.hbd"

NODE_PATH="$work/node_modules" node "$here/browser_test.mjs" "$page" "$ref" "$chromium" "$here/../../tools/web/serve.mjs"
