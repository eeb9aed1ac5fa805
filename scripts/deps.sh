#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Both README commands call this; it is the one list of dependencies.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz targets of the loaders (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # Qt 6 (widgets, printing, SVG for the drawn button faces)
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-svg-dev libgl-dev
  # libraries the programs call
  zlib1g-dev libdeflate-dev libjpeg-dev libzip-dev libcurl4-openssl-dev libxml2-dev
  libavformat-dev libavcodec-dev libavdevice-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libasound2-dev libpulse-dev libopencv-dev libftdi1-dev libevdev-dev libcups2-dev libudev-dev
  libfreeimage-dev libmpv-dev
  # X11 input and test extensions and cursors (the desktop pen)
  libx11-dev libxext-dev libxi-dev libxtst-dev libxcursor-dev
  # outside programs the suite starts or its tests use
  ffmpeg ghostscript poppler-utils zip unzip libxml2-utils
  xvfb xauth openbox imagemagick xdotool x11-utils x11-xserver-utils
  fonts-dejavu-core
  # the lesson page's browser test (headless)
  chromium
  # the virtual printer's print server (its tests start a private one) and the packages' desktop
  # integration (desktop entries, MIME types, the opener the installation menu uses)
  cups-daemon cups-client desktop-file-utils shared-mime-info xdg-utils
)

# What the installed packages need beside the libraries they link (those are found by the
# package build itself); the package build reads these two lists, so keep one name a line.
RUNTIME_SCRIBORA=(
  ghostscript
  cups-daemon
  cups-client
  xdg-utils
)
RUNTIME_LUCETRA=(
  xdg-utils
)
PACKAGES+=("${RUNTIME_SCRIBORA[@]}" "${RUNTIME_LUCETRA[@]}")

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
