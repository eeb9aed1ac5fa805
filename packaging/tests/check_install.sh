#!/usr/bin/env bash
# Installs each package's part of the build into a folder of its own (never into the system) and
# checks what the Debian packages are made of: the programs beside their assets, the CUPS backend
# and its link, valid desktop entries whose programs exist, the file types, and no file claimed by
# both packages. Usage: check_install.sh <build-dir>
set -euo pipefail
build="$1"
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for c in scribora lucetra; do
  DESTDIR="$work/$c" cmake --install "$build" --component "$c" >/dev/null
done
s="$work/scribora$prefix"
l="$work/lucetra$prefix"
progs="$s/lib/vantorix"

for p in Scribora ScriboraPlayer Quenfold Dorsalin Morvesk setup scribora-queue; do
  [ -x "$progs/$p" ] || fail "$p is not installed as a program"
done
for a in libFramecast.so scribora.ppd Language/ENU.lng Language/ScriboraPlayer/ENU.lng InfoShortkey_ENU.txt Paper; do
  [ -e "$progs/$a" ] || fail "$a is not installed beside the programs"
done
for p in Lucetra2 Lucetra Orbelle Language/Lucetra2; do
  [ -e "$l/lib/vantorix/$p" ] || fail "$p is not in the pointer package"
done
[ "$(stat -c %a "$progs/scribora-backend")" = 700 ] || fail "the backend must be run by root only"
[ "$(readlink -f "$s/lib/cups/backend/scribora")" = "$(readlink -f "$progs/scribora-backend")" ] ||
  fail "the CUPS backend link does not lead to the backend"

for d in "$s"/share/applications/*.desktop "$l"/share/applications/*.desktop; do
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$d" || fail "$d"; fi
  exe="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$d")"
  root="${d%%$prefix/share/*}"
  [ -x "$root$exe" ] || fail "$(basename "$d") starts $exe, which is not installed"
  icon="$(sed -n 's/^Icon=//p' "$d")"
  [ -f "$root$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon"
done
grep -q '^MimeType=application/x-scribora-project;$' "$s/share/applications/vantorix-scribora.desktop" ||
  fail "the board does not open .qwp files"
xmllint --noout "$s/share/mime/packages/vantorix-scribora.xml"
grep -q 'pattern="\*.qwp"' "$s/share/mime/packages/vantorix-scribora.xml" || fail "no .qwp type"
grep -q 'pattern="\*.qwt"' "$s/share/mime/packages/vantorix-scribora.xml" || fail "no .qwt type"

both="$(comm -12 <(cd "$work/scribora" && find . ! -type d | sort) <(cd "$work/lucetra" && find . ! -type d | sort))"
[ -z "$both" ] || fail "files in both packages: $both"
echo "install layout ok"
