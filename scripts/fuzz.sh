#!/usr/bin/env bash
# Builds the libFuzzer targets of the loaders with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into their own build folder and runs each for the given time on
# a working copy of its seed corpus (fuzz/corpus/<target>), printing executions and any crash
# with its input saved.
#
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]   (targets without "fuzz_")
# Environment:
#   VX_FUZZ_BUILD  the build folder (default build-fuzz beside the sources)
#   VX_FUZZ_JOBS   targets run side by side (default 4; each uses one core)
#   VX_FUZZ_ARGS   more libFuzzer options for every target
# A crash, a hang of over 10 s on one input, an allocation over 512 MiB or a run over 2 GiB of
# memory stops its target; its input lands in <build>/fuzz-crashes/<target>/ and the script fails.
# Run one input again: <build>/fuzzers/fuzz_<target> <input>.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${VX_FUZZ_BUILD:-$here/build-fuzz}"
jobs="${VX_FUZZ_JOBS:-4}"
bash "$here/scripts/deps.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DVX_FUZZ=ON -DVX_SANITIZE=ON \
  -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target vx_fuzz_all

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for f in "$build"/fuzzers/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# Damaged pictures are the point here; their warnings would only fill the logs.
export QT_LOGGING_RULES="qt.gui.imageio*=false"
logs="$build/fuzz-logs"
mkdir -p "$logs" "$build/fuzz-scratch"

run_one() {
  local t="$1" seconds="$2" build="$3" here="$4"
  local work="$build/fuzz-corpus/$t" crashes="$build/fuzz-crashes/$t"
  mkdir -p "$work" "$crashes"
  # New inputs go into the working copy; the seeds in the repository stay as they are.
  # shellcheck disable=SC2086
  VX_FUZZ_SCRATCH="$build/fuzz-scratch" "$build/fuzzers/fuzz_$t" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$crashes/" ${VX_FUZZ_ARGS:-} "$work" "$here/fuzz/corpus/$t" \
    >"$build/fuzz-logs/$t.log" 2>&1
}
export -f run_one

printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@" || true' _ {} "$seconds" "$build" "$here"

failed=0
printf '%-16s %14s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  saved="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)"
  if [ -n "$saved" ] || ! grep -q '^Done [0-9]* runs' "$log"; then
    failed=1
    printf '%-16s %14s %10s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "FAILED: ${saved:-see $log}"
    grep -m1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|vx-fuzz:|ERROR: libFuzzer)' "$log" | sed 's/^/    /' || true
  else
    printf '%-16s %14s %10s  %s\n' "$t" "$runs" "$speed" ok
  fi
done
exit "$failed"
