#!/usr/bin/env bash
# tools/ctest-home.sh (the script given) over build folders of made-up tests, each leaving
# something where no test may. A program of ours (the framework's smoke program, given second)
# run without TMPDIR and runtime folder makes its runtime folder in /tmp through its own code:
# that fails the run, and goes with it. Another run's folder in /tmp, under a test's name, does
# not fail it and is left alone. A leftover in the run's own temporary folder or its HOME fails
# it. Either way nothing the script made stays in the temporary folder it was started with, and
# that holds too when the script is stopped by a signal midway, which ends the run's tests at once.
# Where the system allows no mount namespace the script's fallback, which counts only names
# bearing the run's id, is what is checked; with one, the fallback is checked too.
set -euo pipefail
script=$1
smoke=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ctest-home-test.XXXXXX")
other=
trap 'rm -rf "$work" ${other:+"$other"}' EXIT
mkdir "$work/tmp" "$work/build" "$work/xdg"
failed=0
# name, the made-up test's shell command, the script's expected exit, a text its output must
# hold ("" for none).
check() {
  local name=$1 command=$2 expected=$3 says=$4 status=0
  rm -rf "${work:?}/build/"*
  printf 'add_test(%s "sh" "-c" "%s")\n' "$name" "$command" >"$work/build/CTestTestfile.cmake"
  TMPDIR="$work/tmp" "$script" "$work/build" >"$work/out" 2>&1 || status=$?
  local left
  left=$(ls -A "$work/tmp")
  if [ "$status" != "$expected" ] || [ -n "$left" ] || ! grep -qF -e "$says" "$work/out"; then
    echo "$name: exit $status (expected $expected, saying '$says'), left in the temporary folder: '$left'" >&2
    sed 's/^/  /' "$work/out" >&2
    failed=1
  fi
}
namespace=yes
KITE_CTEST_NAMESPACE=yes TMPDIR="$work/tmp" "$script" "$work/build" >"$work/out" 2>&1 || true
grep -q "no mount namespace here" "$work/out" && namespace=no

if [ "$namespace" = yes ]; then
  export KITE_CTEST_NAMESPACE=yes
  check the_program_writes_its_runtime_folder_into_tmp \
    "env -u TMPDIR -u XDG_RUNTIME_DIR XDG_DATA_HOME=$work/xdg/data XDG_CONFIG_HOME=$work/xdg/config $smoke --close-after 5" \
    1 "/vindels-$(id -u)"
  check a_file_in_tmp "touch /tmp/stray" 1 "/stray"
fi
for mode in $namespace no; do
  export KITE_CTEST_NAMESPACE=$mode
  check "own_folder_in_its_temporary_one_$mode" "mkdir \$TMPDIR/kite-test-prog-1-AbCdEf" 1 "kite-test-prog-1-AbCdEf"
  check "a_file_in_its_home_$mode" "touch \$HOME/stray" 1 "stray"
  # More than the listing shows: the run still fails with 1, and says what it shows.
  check "many_files_in_its_home_$mode" "seq 3000 | sed s,^,\$HOME/stray, | xargs touch" 1 "stray1"
  check "nothing_left_$mode" "true" 0 ""
done
# The script stopped by a signal (INT, TERM or HUP) while a long test runs, one of whose processes
# left the test's session (and ignores SIGINT, as a shell's background command does): it ends
# within a few seconds, with 128 + the signal, and leaves no process of the run and nothing in
# the temporary folder.
stopped() {
  local signal=$1 status=0 token
  # sleep's argument, which tells this case's processes from any other.
  token=20.$$$RANDOM
  rm -rf "${work:?}/build/"* "$work/running"
  printf 'add_test(long "sh" "-c" "setsid sleep %s & touch %s; sleep %s")\n' "$token" "$work/running" "$token" \
    >"$work/build/CTestTestfile.cmake"
  TMPDIR="$work/tmp" "$script" "$work/build" >"$work/out" 2>&1 &
  local pid=$! waited=0
  until [ -e "$work/running" ] || [ "$waited" -ge 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 0.3
  local from=$EPOCHREALTIME
  kill -"$signal" "$pid"
  wait "$pid" 2>/dev/null || status=$?
  local took expected=$((128 + $(kill -l "$signal"))) alive
  took=$(awk -v from="$from" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.1f", now - from }')
  mapfile -t alive < <({ grep -lsxzF "$token" /proc/[0-9]*/cmdline || true; } | cut -d/ -f3)
  local left
  left=$(ls -A "$work/tmp")
  if [ ! -e "$work/running" ] || [ "$status" != "$expected" ] || awk -v took="$took" 'BEGIN { exit !(took > 4) }' ||
    [ -n "$left" ] || [ ${#alive[@]} -gt 0 ]; then
    echo "stopped_by_$signal: exit $status (expected $expected) after $took s, left in the temporary folder:" \
      "'$left', still running: '${alive[*]}'" >&2
    sed 's/^/  /' "$work/out" >&2
    [ ${#alive[@]} -eq 0 ] || kill -KILL "${alive[@]}" 2>/dev/null || true
    failed=1
  fi
}
# Job control: the script, started in the background, keeps SIGINT (which a script's background
# commands otherwise ignore, and an ignored signal stays ignored).
set -m
for mode in $namespace no; do
  export KITE_CTEST_NAMESPACE=$mode
  for signal in INT TERM HUP; do stopped "$signal"; done
done
set +m
# Without a namespace only what bears the run's id counts in /tmp.
check own_named_folder_in_tmp_without_a_namespace "mkdir /tmp/kite-test-\$KITE_RUN_ID-prog-1-AbCdEf" 1 \
  "kite-test-"
# Another run's folder in /tmp, under a test's name, bears another id: the fallback, the only
# one that searches the real /tmp, leaves it alone.
other=$(mktemp -d /tmp/kite-test-bench_graphics-4242-XXXXXX)
check another_runs_folder_without_a_namespace "true" 0 ""
[ -d "$other" ] || { echo "another_runs_folder_without_a_namespace: the other run's folder went" >&2; failed=1; }
rm -rf "$other"
exit $failed
