#!/usr/bin/env bash
# The README's picture is what its script shows: made again, it matches pixel for pixel.
# Usage: readme_picture.sh PROGRAM SOURCE_DIR
set -euo pipefail
program="$1"
src="$2"
work="$(mktemp -d /tmp/chessrec-picture-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" --script "$src/docs/screenshot.script"
convert screenshot-raw.png -filter point -resize '640x480!' made.png
diff="$(compare -metric AE made.png "$src/docs/screenshot.png" null: 2>&1 || true)"
if [ "$diff" != 0 ]; then
  echo "docs/screenshot.png is not what docs/screenshot.script shows ($diff pixels differ)"
  exit 1
fi
