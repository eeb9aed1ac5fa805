#!/usr/bin/env bash
# Builds the Debian packages of the suite into <build-dir>/packages:
# vantorix-scribora (board, player, virtual printer, installation menu) and vantorix-lucetra
# (pointer programs), each with its -dbgsym package of debug information.
# Usage: scripts/package.sh [-j JOBS] [build-dir]   (JOBS: parallel build jobs, default all cores)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    *) break ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "package.sh: the job count must be a positive number" >&2; exit 2; }
dir="$(realpath -m "${1:-$here/build}")"
bash "$here/scripts/deps.sh"
VX_JOBS="$jobs" bash "$here/scripts/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr
(cd "$dir" && cpack -G DEB -B "$dir/packages")
rm -rf "$dir/packages/_CPack_Packages"
# No program or library may reach a package with its debug information in it.
check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
for deb in "$dir"/packages/*.deb; do
  rm -rf "$check/x"
  dpkg-deb -x "$deb" "$check/x"
  unstripped="$(find "$check/x" -type f -exec file {} + | grep 'ELF.*not stripped' || true)"
  [ -z "$unstripped" ] || { echo "package.sh: $(basename "$deb") has unstripped files:" >&2; echo "$unstripped" >&2; exit 1; }
done
ls -1 "$dir"/packages/*.deb "$dir"/packages/*.ddeb
