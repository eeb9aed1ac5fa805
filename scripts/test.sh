#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
# the normal build first, then the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Then every fuzz target for about 20 s on its seed corpus (scripts/fuzz.sh), so that a loader change
# that crashes on its corpus fails the run.
# Set VX_SKIP_SANITIZE=1 to run only the normal build, VX_SKIP_FUZZ=1 to leave out the fuzz step.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

# The house rules first: includes go only downward, and the code keeps the repository's format.
bash "$here/scripts/check_layers.sh" "$here"
bash "$here/scripts/check_format.sh" "$here"

bash "$here/scripts/build.sh" "$here/build" -DVX_WERROR=ON
(cd "$here/build" && ctest -j"$jobs" --output-on-failure --timeout 600)

if [ "${VX_SKIP_SANITIZE:-0}" != "1" ]; then
  bash "$here/scripts/build.sh" "$here/build-asan" -DVX_WERROR=ON -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The sanitizers slow every test several times over; at half the cores the tests that keep time
  # with a media clock (recordings, replays) are not starved of the processor.
  (cd "$here/build-asan" && ctest -j"$(((jobs + 1) / 2))" --output-on-failure --timeout 900)
fi

if [ "${VX_SKIP_FUZZ:-0}" != "1" ]; then
  # All targets side by side, one core each.
  VX_FUZZ_JOBS="$jobs" bash "$here/scripts/fuzz.sh" "${VX_FUZZ_SECONDS:-20}"
fi
