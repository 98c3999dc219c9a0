#!/usr/bin/env bash
# Builds with clang, AddressSanitizer and UBSan into build-asan/, runs the tests of the parsers,
# file readers and kernels and a short run of the game (label "sanitize") after a short run of
# each libFuzzer target, in which one input that takes too long fails the target as a crash
# does. This build packs no data: the game plays over the normal build's main.pak, in
# $KITE_PLAY_DATA, else the bin folder of $BUILD_DIR (build/ by default); without one there
# that test is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
play_data=${KITE_PLAY_DATA:-${BUILD_DIR:-build}/bin}
if [ -d "$play_data" ]; then
  KITE_PLAY_DATA=$(cd "$play_data" && pwd)
  export KITE_PLAY_DATA
fi
seconds=${FUZZ_SECONDS:-10}
# One input that runs longer than this is a finding, as a crash is: a reader whose cost runs
# away on a small file (minutes for a few kilobytes) is at fault even where it would end.
input_seconds=${FUZZ_INPUT_SECONDS:-5}
# -O1 with line tables: quick to build, fast enough to run, and readable stack traces.
CC=clang CXX=clang++ BUILD_DIR=build-asan BUILD_TYPE=RelWithDebInfo tools/build.sh \
  -DKITE_SANITIZE=ON -DKITE_FUZZ=ON -DKITE_BENCH=OFF -DKITE_DATA=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
tools/check-tests.sh build-asan
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
. tools/fuzz-options.sh
# Each target fuzzes on one core, as many at once as there are cores (the logs the targets write
# beside themselves are no targets); a failing one shows the end of its log.
logs=$(mktemp -d)
fuzz() {
  local fuzzer=$1 name=${1##*/fuzz_} corpus home
  corpus=$(mktemp -d)
  # Readers that keep files (a manifest's data folder) write them into a home of the run's own.
  home=$(mktemp -d)
  local dirs=("$corpus")
  [ -d "tests/fuzz/corpus/$name" ] && dirs+=("tests/fuzz/corpus/$name")
  echo "fuzzing $name for ${seconds}s (${input_seconds}s at most for one input)"
  local status=0
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    ASAN_OPTIONS=$fuzz_asan_options "$fuzzer" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb=2048 "${dirs[@]}" \
    >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$corpus" "$home"
  [ "$status" -eq 0 ] || { tail -40 "$logs/$name.log"; echo "fuzz_$name failed"; }
  return "$status"
}
export -f fuzz
export seconds input_seconds logs
find build-asan/bin -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z |
  xargs -0 -r -n1 -P"$(nproc)" bash -c 'fuzz "$1"' _
rm -rf "$logs"
tools/ctest-home.sh build-asan -L sanitize --no-tests=error --output-on-failure -j"$(nproc)"
