#!/usr/bin/env bash
# Installs what building and testing chessrec needs, when it is missing (Debian).
# Usage: scripts/setup.sh build|test
set -euo pipefail

build_pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev console-data)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps imagemagick clang valgrind python3 desktop-file-utils appstream lintian man-db dpkg-dev file strace util-linux e2fsprogs)

want=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then want+=("${test_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere with npm inside it; only a missing command asks for Debian's.
if [ "${1:-build}" = test ]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "chessrec: installing ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
