#!/usr/bin/env bash
# Builds with clang, AddressSanitizer and UBSan into build-asan/, runs the tests of the parsers,
# file readers and kernels (label "sanitize") after a short run of each libFuzzer target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
# -O1 with line tables: quick to build, fast enough to run, and readable stack traces.
CC=clang CXX=clang++ BUILD_DIR=build-asan BUILD_TYPE=RelWithDebInfo tools/build.sh \
  -DKITE_SANITIZE=ON -DKITE_FUZZ=ON -DKITE_BENCH=OFF -DKITE_DATA=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
tools/check-tests.sh build-asan
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
shopt -s nullglob
for fuzzer in build-asan/bin/fuzz_*; do
  name=${fuzzer##*/fuzz_}
  corpus=$(mktemp -d)
  seeds=tests/fuzz/corpus/$name
  echo "fuzzing $name for ${seconds}s"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "${dirs[@]}" >/tmp/fuzz_$name.log 2>&1 \
    || { tail -40 /tmp/fuzz_$name.log; exit 1; }
  rm -rf "$corpus"
done
tools/ctest-home.sh build-asan -L sanitize --no-tests=error --output-on-failure -j"$(nproc)"
