#!/usr/bin/env bash
# Prints how many inputs a second each libFuzzer target of build-asan/ (tools/sanitize.sh builds
# it) runs, as sanitize.sh runs them: a home of the run's own, the seeds of tests/fuzz/corpus,
# FUZZ_SECONDS (10) each with FUZZ_INPUT_SECONDS (5) at most for one input, FUZZ_JOBS (3) at
# once, each on a core of its own. Names given as arguments (e.g. "settings_xml") measure only
# those targets, each once however often it is named. The goal is judged by the inputs a second
# of the processor time the run was given; libFuzzer's own rate (runs by wall-clock seconds)
# stands beside it and falls with every other process on the core. The processor time of the
# same work still grows on a busy machine (caches and the host's cores are shared: a replay of
# one corpus took from 9 to 14 processor seconds), never shrinks: a target below the goal is run
# again, FUZZ_TRIES (3) runs at most, and judged by its fastest run, the least disturbed.
#   tools/fuzz-rates.sh [name...]   ->  "settings_xml: 2500 a cpu second (goal >= 1000), 2345 exec/s"
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
input_seconds=${FUZZ_INPUT_SECONDS:-5}
jobs=${FUZZ_JOBS:-3}
tries=${FUZZ_TRIES:-3}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
. tools/fuzz-options.sh
fuzzers=()
if [ $# -gt 0 ]; then
  while IFS= read -r name; do fuzzers+=("build-asan/bin/fuzz_$name"); done < <(printf '%s\n' "$@" | sort -u)
else
  while IFS= read -r -d '' f; do fuzzers+=("$f"); done < <(find build-asan/bin -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z)
fi
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets in build-asan/bin (run tools/sanitize.sh)"; exit 1; }
results=$(mktemp -d)
# One run of the fuzzer on the core of its slot: "inputs-a-cpu-second exec/s" in $results/$name.run,
# nothing there when it failed.
run_once() {
  local fuzzer=$1 name=${1##*/fuzz_} corpus home cpu status=0
  corpus=$(mktemp -d)
  home=$(mktemp -d)
  local dirs=("$corpus")
  [ -d "tests/fuzz/corpus/$name" ] && dirs+=("tests/fuzz/corpus/$name")
  # Slot n of the parallel runs takes the n-th of the cores this script may use.
  mapfile -t cpus < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }')
  cpu=${cpus[$((SLOT % ${#cpus[@]}))]}
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    ASAN_OPTIONS=$fuzz_asan_options /usr/bin/time -f "cpu %U %S" -o "$results/$name.cpu" taskset -c "$cpu" "$fuzzer" -max_total_time="$seconds" \
    -timeout="$input_seconds" -rss_limit_mb=2048 "${dirs[@]}" >"$results/$name.log" 2>&1 || status=$?
  rm -rf "$corpus" "$home"
  # The rate libFuzzer prints with its last status line ("#N DONE ... exec/s: R ...").
  local exec runs per_cpu
  exec=$(sed -n 's/.*DONE .*exec\/s: \([0-9]*\).*/\1/p' "$results/$name.log" | tail -1)
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$results/$name.log" | tail -1)
  per_cpu=$(awk -v runs="${runs:-0}" '/^cpu/ { t = $2 + $3; printf "%d", (t > 0 ? runs / t : 0) }' "$results/$name.cpu")
  : >"$results/$name.run"
  if [ "$status" -eq 0 ] && [ -n "$exec" ] && [ -n "$per_cpu" ]; then echo "$per_cpu $exec" >"$results/$name.run"; fi
  return "$status"
}
rate() {
  local fuzzer=$1 name=${1##*/fuzz_} try best=-1 best_exec= status=0 per_cpu exec tried=()
  for ((try = 1; try <= tries; ++try)); do
    run_once "$fuzzer" || status=$?
    [ "$status" -eq 0 ] && [ -s "$results/$name.run" ] || break
    read -r per_cpu exec <"$results/$name.run"
    tried+=("$per_cpu")
    if [ "$per_cpu" -gt "$best" ]; then best=$per_cpu best_exec=$exec; fi
    [ "$best" -lt 1000 ] || break
  done
  if [ "$status" -ne 0 ] || [ "$best" -lt 0 ]; then
    echo "$name: failed (status $status)" >"$results/$name.rate"
  else
    local runs_note=
    [ ${#tried[@]} -eq 1 ] || runs_note=" (best of ${#tried[@]} runs: ${tried[*]})"
    echo "$name: $best a cpu second (goal >= 1000), $best_exec exec/s$runs_note$([ "$best" -ge 1000 ] || echo '  BELOW')" >"$results/$name.rate"
  fi
}
export -f run_once rate
export seconds input_seconds results tries
printf '%s\0' "${fuzzers[@]}" | xargs -0 -r -n1 -P"$jobs" --process-slot-var=SLOT bash -c 'rate "$1"' _
cat "$results"/*.rate
below=$(cat "$results"/*.rate | grep -c -e BELOW -e failed || true)
[ -n "${FUZZ_KEEP:-}" ] && echo "$results" || rm -rf "$results"
[ "$below" -eq 0 ]
