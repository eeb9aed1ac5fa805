#!/usr/bin/env bash
# Builds the Debian packages of the suite into <build-dir>/packages:
# vantorix-scribora (board, player, virtual printer, installation menu) and vantorix-lucetra
# (pointer programs). Usage: scripts/package.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$here/build}")"
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr
(cd "$dir" && cpack -G DEB -B "$dir/packages")
rm -rf "$dir/packages/_CPack_Packages"
ls -1 "$dir"/packages/*.deb
