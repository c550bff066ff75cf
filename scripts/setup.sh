#!/usr/bin/env bash
# Installs what building and testing chessrec needs, when it is missing (Debian).
# Usage: scripts/setup.sh build|test|web|bench
set -euo pipefail

build_pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev console-data)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick clang valgrind python3 desktop-file-utils appstream lintian man-db dpkg-dev file strace util-linux e2fsprogs)
# The page in the browser: its compiler, and the browser that tests it.
web_pkgs=(emscripten node-acorn chromium)
# The engine the program and the PGN tool analyse with; ./run and the tests use it.
engine_pkgs=(stockfish)
# The peer bench/run measures the PGN export against.
bench_pkgs=(pgn-extract)

kind="${1:-build}"
want=("${build_pkgs[@]}")
if [ "$kind" = build ]; then want+=("${engine_pkgs[@]}"); fi
if [ "$kind" = test ]; then want+=("${test_pkgs[@]}" "${engine_pkgs[@]}"); fi
if [ "$kind" = web ]; then want+=("${web_pkgs[@]}"); fi
if [ "$kind" = bench ]; then want+=("${test_pkgs[@]}" "${engine_pkgs[@]}" "${bench_pkgs[@]}"); fi

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=""
install() {
  echo "chessrec: installing $*" >&2
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "$@" >&2
}

mapfile -t missing < <(missing_of "${want[@]}")
# Node.js may come from elsewhere with npm inside it; only a missing command asks for Debian's.
if [ "$kind" != build ]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then install "${missing[@]}"; fi

# The tests build and try the page where its tools can be had; elsewhere they say they skip it.
if [ "$kind" = test ]; then
  mapfile -t missing < <(missing_of "${web_pkgs[@]}")
  if [ ${#missing[@]} -gt 0 ] && ! install "${missing[@]}"; then
    echo "chessrec: ${missing[*]} cannot be installed here: the page is neither built nor tested" >&2
  fi
fi
exit 0
