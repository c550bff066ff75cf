#!/usr/bin/env bash
# Installs chessops into DIR (under the build tree) for the PGN read-back tests.
# Fails loudly when npm is missing or the install does not work.
set -euo pipefail
dir=${1:?usage: setup.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v npm >/dev/null; then
  echo "setup.sh: npm is not installed; the chessops check cannot run" >&2
  exit 1
fi
if ! command -v node >/dev/null; then
  echo "setup.sh: node is not installed; the chessops check cannot run" >&2
  exit 1
fi
mkdir -p "$dir"
if [[ -f "$dir/node_modules/chessops/package.json" ]] && cmp -s "$here/package.json" "$dir/package.json"; then
  echo "chessops already installed in $dir"
  exit 0
fi
cp "$here/package.json" "$dir/package.json"
(cd "$dir" && npm install --no-audit --no-fund --loglevel=error)
test -f "$dir/node_modules/chessops/package.json"
echo "chessops installed in $dir"
