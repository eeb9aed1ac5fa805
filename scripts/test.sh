#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# the normal build first, then the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Set VX_SKIP_SANITIZE=1 to run only the normal build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

bash "$here/scripts/build.sh" "$here/build"
(cd "$here/build" && ctest -j"$jobs" --output-on-failure --timeout 600)

if [ "${VX_SKIP_SANITIZE:-0}" != "1" ]; then
  bash "$here/scripts/build.sh" "$here/build-asan" -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  (cd "$here/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 900)
fi
