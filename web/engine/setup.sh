#!/usr/bin/env bash
# Installs the page's engine, npm's stockfish at the version package.json pins and with the
# content package-lock.json's hash names (npm ci refuses any other), into DIR (under the build
# tree); the page's build copies its files from there. The package's own install script
# only links files the page does not use, so it is not run.
set -euo pipefail
dir=${1:?usage: setup.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
command -v npm >/dev/null || { echo "chessrec: npm is needed for the page's engine (scripts/setup.sh web)" >&2; exit 1; }
mkdir -p "$dir"
if [ -f "$dir/node_modules/stockfish/package.json" ] && cmp -s "$here/package.json" "$dir/package.json" &&
  cmp -s "$here/package-lock.json" "$dir/package-lock.json"; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
(cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >&2)
