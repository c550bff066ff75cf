#!/usr/bin/env bash
# Installs puppeteer-core into DIR (it brings no browser: it drives the system's Chromium).
set -euo pipefail
dir=${1:?usage: setup.sh DIR}
here=$(cd "$(dirname "$0")" && pwd)
command -v node >/dev/null && command -v npm >/dev/null || { echo "chessrec: node and npm are needed" >&2; exit 1; }
mkdir -p "$dir"
if [ -f "$dir/node_modules/puppeteer-core/package.json" ] && cmp -s "$here/package.json" "$dir/package.json"; then
  exit 0
fi
cp "$here/package.json" "$dir/package.json"
(cd "$dir" && npm install --no-audit --no-fund --loglevel=error >&2)
