#!/usr/bin/env bash
# Benchmark programs of the folder given, each stopped by a signal once it is midway (the game it
# started running, or its data files written): the program dies of that signal, its temporary
# folder (TMPDIR) is left as empty as it was, and none of the processes it had started is still
# there. Whatever a failing case leaves is ended and removed here.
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

# name, the signal, what midway means (game: a game it started runs; data: its data files are
# written), the program and its arguments.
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
  local below
  mapfile -t below < <(descendants "$pid")
  started+=("${below[@]}")
  kill -"$signal" "$pid"
  wait "$pid" || status=$?
  local expected=$((128 + $(kill -l "$signal"))) alive=()
  for entry in "${below[@]}"; do
    # It may end between the two looks.
    [ "$(start_time "${entry%%:*}")" = "${entry#*:}" ] &&
      alive+=("${entry%%:*} ($(cat /proc/"${entry%%:*}"/comm 2>/dev/null || echo gone))")
  done
  local left
  left=$(find "$tmp" -mindepth 1 | head -20)
  if [ "$status" != "$expected" ] || [ -n "$left" ] || [ ${#alive[@]} -gt 0 ]; then
    echo "$name: exit $status (expected $expected), left in its temporary folder: '$left', still running:" \
      "'${alive[*]}'" >&2
    sed 's/^/  /' "$work/$name.out" | tail -20 >&2
    failed=1
  fi
}

check game_process_int INT game bench_game_process --quick --benchmark_filter=^idle
check game_process_term TERM game bench_game_process --quick --benchmark_filter=^idle
check game_process_hup HUP game bench_game_process --quick --benchmark_filter=^idle
check graphics_int INT data bench_graphics --benchmark_filter=BM_ReadPackEntry --benchmark_min_time=60
exit $failed
