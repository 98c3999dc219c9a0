#!/usr/bin/env bash
# Fails when a test listed in tests/expected-tests.txt is not registered with CTest in the
# given build folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
registered=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
missing=0
while read -r name; do
  case $name in '' | '#'*) continue ;; esac
  if ! grep -qxF "$name" <<<"$registered"; then
    echo "expected test not registered in $build: $name" >&2
    missing=1
  fi
done <tests/expected-tests.txt
exit $missing
