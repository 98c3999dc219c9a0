#!/usr/bin/env bash
# Benchmark programs of the folder given, each stopped by a signal once it is midway (the game it
# started running, or its data files written): the program dies of that signal, its temporary
# folder (TMPDIR) is left as empty as it was, and none of the processes it had started is still
# there. Killed (SIGKILL), a program can do nothing itself: the processes it started go all the
# same within a moment, and its folder, which stays, goes at the next start of a benchmark
# program. That start leaves the folder of a program still running alone, and whatever is not a
# benchmark program's own folder. Whatever a failing case leaves is ended and removed here.
set -euo pipefail
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-stopped-test.XXXXXX")
started=()
finish() {
  for entry in "${started[@]}"; do
    [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] && kill -KILL "${entry%%:*}" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT
# Job control: a program started in the background keeps SIGINT (which a script's background
# commands otherwise ignore, and an ignored signal stays ignored).
set -m
failed=0

# "pid:start-time" of every process below the one given.
descendants() {
  local pid=$1 child
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    echo "$child:$(start_time "$child")"
    descendants "$child"
  done
}
# The process's start time (field 22 of its stat), empty when it is gone; a zombie counts as gone.
start_time() {
  local stat
  stat=$(cat /proc/"$1"/stat 2>/dev/null) || return 0
  set -- ${stat##*') '}
  [ "$1" != Z ] && echo "${20}"
}
# Whether the program (pid) is midway: what `until` names is there.
midway() {
  case $2 in
    game) for entry in $(descendants "$1"); do [ "$(cat /proc/"${entry%%:*}"/comm 2>/dev/null)" = vindels ] && return 0; done ;;
    data) [ -n "$(find "$3" -name main.pak 2>/dev/null)" ] && return 0 ;;
  esac
  return 1
}

# Whether none of the processes listed ("pid:start-time") is left, looking until `tenths` have
# passed; those left go into `alive`.
all_gone() {
  local tenths=$1 entry
  shift
  for ((i = 0; i <= tenths; i++)); do
    alive=()
    for entry in "$@"; do
      # It may end between the two looks.
      [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] &&
        alive+=("${entry%%:*} ($(cat /proc/"${entry%%:*}"/comm 2>/dev/null || echo gone))")
    done
    [ ${#alive[@]} -eq 0 ] && return 0
    [ "$i" -lt "$tenths" ] && sleep 0.1
  done
  return 1
}
# A benchmark program's run that measures nothing, in the temporary folder given: as any run, it
# first removes the folders of runs that were killed.
later_run() {
  TMPDIR=$1 "$bin/bench_graphics" --benchmark_filter='^none$' >/dev/null 2>&1
}

# name, the signal, what midway means (game: a game it started runs; data: its data files are
# written), the program and its arguments. Midway, a later run beside it leaves its folder.
check() {
  local name=$1 signal=$2 until=$3 program=$4 status=0
  shift 4
  local tmp=$work/$name
  mkdir "$tmp"
  TMPDIR=$tmp "$bin/$program" "$@" >"$work/$name.out" 2>&1 &
  local pid=$! waited=0
  until midway "$pid" "$until" "$tmp"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 1200 ]; then
      echo "$name: $program never got midway" >&2
      failed=1
      # Its own process group (job control): the games it started go with it.
      kill -KILL -- -"$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" || true
      return
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  local below folder
  mapfile -t below < <(descendants "$pid")
  started+=("${below[@]}")
  folder=$(find "$tmp" -mindepth 1 -maxdepth 1)
  later_run "$tmp"
  if [ "$(find "$tmp" -mindepth 1 -maxdepth 1)" != "$folder" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "$name: a later run beside it took its folder ('$folder'), or it ended" >&2
    failed=1
  fi
  kill -"$signal" "$pid"
  wait "$pid" || status=$?
  local expected=$((128 + $(kill -l "$signal"))) alive=() left
  if [ "$signal" = KILL ]; then
    # Nothing ended them but the kernel, at the program's end: gone within 2 s. Then the folder
    # alone is left, until a later run.
    all_gone 20 "${below[@]}" || true
    # An X server it started removed its lock file (which holds the server's id) and socket.
    local lock
    for lock in /tmp/.X*-lock; do
      for entry in "${below[@]}"; do
        if [ "$(tr -d ' \n' <"$lock" 2>/dev/null)" = "${entry%%:*}" ]; then
          echo "$name: killed, its X server left $lock" >&2
          failed=1
        fi
      done
    done
    left=$(find "$tmp" -mindepth 1 -maxdepth 1)
    if [ "$left" != "$folder" ]; then
      echo "$name: killed, it left '$left' in its temporary folder (its own: '$folder')" >&2
      failed=1
    fi
    later_run "$tmp"
  else
    all_gone 0 "${below[@]}" || true
  fi
  left=$(find "$tmp" -mindepth 1 | head -20)
  if [ "$status" != "$expected" ] || [ -n "$left" ] || [ ${#alive[@]} -gt 0 ]; then
    echo "$name: exit $status (expected $expected), left in its temporary folder: '$left', still running:" \
      "'${alive[*]}'" >&2
    sed 's/^/  /' "$work/$name.out" | tail -20 >&2
    failed=1
  fi
}

# What a later run removes: a killed run's folder, or one whose process id another process bears
# by now, with what it holds (a folder closed to all, a link out of it, whose target stays). What
# it leaves: a running program's folder, and what is not a benchmark program's folder (a test's,
# one named as before the start time was in the name, a link, a file, another user's).
sweep() {
  local tmp=$work/sweep ended self name
  mkdir "$tmp" "$work/target"
  touch "$work/target/kept"
  sh -c true &
  ended=$!
  wait "$ended"
  self=$(start_time $$)
  local gone=(
    "kite-test-bench_graphics-$ended-$self-AbCd01"
    "kite-test-0123abcd-bench_view-$$-1-AbCd02"
  )
  local kept=(
    "kite-test-bench_view-$$-$self-AbCd03"
    "kite-test-0123abcd-bench_view-$$-$self-AbCd04"
    "kite-test-vindels_tests-$ended-$self-AbCd05"
    "kite-test-bench_graphics-$ended-AbCd06"
    "kite-test-bench_graphics-$ended-$self-AbC07"
  )
  for name in "${gone[@]}" "${kept[@]}"; do
    mkdir -p "$tmp/$name/closed"
    ln -s "$work/target" "$tmp/$name/link"
    chmod 0 "$tmp/$name/closed"
  done
  ln -s "$work/target" "$tmp/kite-test-bench_graphics-$ended-2-AbCd08"
  touch "$tmp/kite-test-bench_graphics-$ended-3-AbCd09"
  kept+=("kite-test-bench_graphics-$ended-2-AbCd08" "kite-test-bench_graphics-$ended-3-AbCd09")
  if [ "$(id -u)" = 0 ]; then
    mkdir "$tmp/kite-test-bench_graphics-$ended-4-AbCd10"
    chown 65534 "$tmp/kite-test-bench_graphics-$ended-4-AbCd10"
    kept+=("kite-test-bench_graphics-$ended-4-AbCd10")
  fi
  later_run "$tmp"
  for name in "${gone[@]}"; do
    if [ -e "$tmp/$name" ]; then
      echo "sweep: $name stayed" >&2
      failed=1
    fi
  done
  for name in "${kept[@]}"; do
    if [ ! -e "$tmp/$name" ] && [ ! -L "$tmp/$name" ]; then
      echo "sweep: $name went" >&2
      failed=1
    fi
  done
  if [ ! -e "$work/target/kept" ]; then
    echo "sweep: a link was followed" >&2
    failed=1
  fi
  chmod -R u+rwx "$tmp"
}

check game_process_int INT game bench_game_process --quick --benchmark_filter=^idle
check game_process_term TERM game bench_game_process --quick --benchmark_filter=^idle
check game_process_hup HUP game bench_game_process --quick --benchmark_filter=^idle
check graphics_int INT data bench_graphics --benchmark_filter=BM_ReadPackEntry --benchmark_min_time=60
check game_process_kill KILL game bench_game_process --quick --benchmark_filter=^idle
check graphics_kill KILL data bench_graphics --benchmark_filter=BM_ReadPackEntry --benchmark_min_time=60
# On a real display, the X server and its window manager go as well.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  check game_process_x_kill KILL game bench_game_process --quick --x-server --benchmark_filter=^x-server/idle
fi
sweep
exit $failed
