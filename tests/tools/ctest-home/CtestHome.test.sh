#!/usr/bin/env bash
# tools/ctest-home.sh (the script given) over build folders of made-up tests, each leaving
# something where no test may: a folder bearing the run's id in the shared temporary folder
# fails the run and goes; another checkout's run leaving its folder there at the same time does
# not fail it and is left alone; a leftover in the run's own temporary folder or its HOME fails
# it. Either way nothing the script made stays in the temporary folder it was started with.
set -euo pipefail
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ctest-home-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/shared" "$work/tmp" "$work/build"
failed=0
# name, the made-up test's shell command, the script's expected exit, what the shared folder
# holds afterwards.
check() {
  local name=$1 command=$2 expected=$3 stays=$4 status=0
  rm -rf "${work:?}/shared/"* "${work:?}/build/"*
  printf 'add_test(%s "sh" "-c" "%s")\n' "$name" "$command" >"$work/build/CTestTestfile.cmake"
  KITE_CTEST_SHARED="$work/shared" TMPDIR="$work/tmp" "$script" "$work/build" >"$work/out" 2>&1 || status=$?
  local held left
  held=$(ls -A "$work/shared")
  left=$(ls -A "$work/tmp")
  if [ "$status" != "$expected" ] || [ "$held" != "$stays" ] || [ -n "$left" ]; then
    echo "$name: exit $status (expected $expected), shared folder holds '$held' (expected '$stays'), left in" \
      "the temporary folder: '$left'" >&2
    sed 's/^/  /' "$work/out" >&2
    failed=1
  fi
}
check another_checkouts_folder "mkdir $work/shared/kite-test-bench_graphics-4242-AbCdEf" 0 \
  kite-test-bench_graphics-4242-AbCdEf
check own_folder_in_the_shared_one "mkdir $work/shared/kite-test-\$KITE_RUN_ID-prog-1-AbCdEf" 1 ""
check own_folder_in_its_temporary_one "mkdir \$TMPDIR/kite-test-prog-1-AbCdEf" 1 ""
check a_file_in_its_home "touch \$HOME/stray" 1 ""
check nothing_left "true" 0 ""
exit $failed
