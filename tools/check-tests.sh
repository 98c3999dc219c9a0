#!/usr/bin/env bash
# Fails when a test listed in tests/expected-tests.txt is not registered with CTest in the
# given build folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
registered=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
# A build made without benchmarks (as the sanitizer and fuzzing builds are) has none of their
# tests to register.
benches=1
grep -qE '^(KITE_BENCH:BOOL=OFF|KITE_SANITIZE:BOOL=ON|KITE_FUZZ:BOOL=ON)$' "$build/CMakeCache.txt" 2>/dev/null && benches=0
missing=0
while read -r name; do
  case $name in '' | '#'*) continue ;; esac
  [ "$benches" -eq 0 ] && [[ $name == bench_* ]] && continue
  if ! grep -qxF "$name" <<<"$registered"; then
    echo "expected test not registered in $build: $name" >&2
    missing=1
  fi
done <tests/expected-tests.txt
exit $missing
