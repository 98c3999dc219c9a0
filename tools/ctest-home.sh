#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder, a temporary folder (TMPDIR) of the run's own, no XDG folders of the caller,
# and a /tmp of the run's own. It fails when the run leaves anything in the HOME (every test keeps
# to the home and XDG folders of its own under the build tree), in its temporary folder (every
# test removes what it made there), or in /tmp: what is left there is listed and removed.
#
# Which entries of /tmp this run made is decided by giving the run a /tmp of its own: ctest runs
# in a mount namespace of its own (as root, or in a user namespace of its own otherwise) where
# an empty folder is mounted over /tmp, so whatever any of its processes writes to /tmp lands in
# that folder, which no other process on the machine sees, whatever the entry's name, whoever
# wrote it, and however many other checkouts' runs and benchmarks write to the real /tmp at the
# same time. The folders of /tmp the run needs (the build folder, this checkout, the working
# folder, where they lie under /tmp, as in CI) are mounted into it again. Where the system allows
# no namespace (a container without the right), the script says so and falls back on names: the
# run has an id (KITE_RUN_ID in its tests' environment), which the names the tests' helpers make
# bear (tests/support/TempDir.h), and what bears it in /tmp fails the run. Nothing the script
# made stays behind, however the run ends. SIGINT, SIGTERM or SIGHUP to the script stops the run
# at once: every process of the run (ctest and its tests, in a session of their own, whatever
# lies below them, and whatever bears the run's id) gets the signal, SIGKILL a moment later, and
# the script removes what it made and ends with 128 + the signal. KITE_CTEST_NAMESPACE=no takes
# the fallback (the script's own test).
#   tools/ctest-home.sh build [ctest arguments...]
set -euo pipefail
build=$1
shift
checkout=$(cd "$(dirname "$0")/.." && pwd -P)
run_id=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
base=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest.XXXXXX")
# The run's first process, once started.
child=
trap 'rm -rf "$base" || true' EXIT
trap 'stop INT' INT
trap 'stop TERM' TERM
trap 'stop HUP' HUP

# The processes of the run: the session it was started in, what lies below its first process
# (a test may start a session of its own), and whatever bears the run's id in its environment
# (what was below a process that ended already). A zombie is gone: its parent takes it away.
run_processes() {
  [ -n "$child" ] || return 0
  {
    # Some files cannot be read (other users' processes, those that ended meanwhile).
    { grep -lsxzF "KITE_RUN_ID=$run_id" /proc/[0-9]*/environ || true; } | sed 's|^/proc/\([0-9]*\)/.*|marked \1|'
    ps -e -o pid= -o ppid= -o sid= -o stat=
  } | awk -v top="$child" -v self=$$ '
    $1 == "marked" { run[$2] = 1; next }
    $4 !~ /^Z/ { parent[$1] = $2; session[$1] = $3 }
    END {
      run[top] = 1
      do {
        more = 0
        for (p in parent)
          if (!(p in run) && (parent[p] in run || session[p] == top)) { run[p] = 1; more = 1 }
      } while (more)
      for (p in run) if (p != self && p in parent) print p
    }'
}
# Sends the signal once to every process of the run, those it starts meanwhile too, until none is
# left, for at most the seconds given; whether none is.
end_run() {
  local signal=$1 until pid pids
  local -A sent=()
  until=$(awk -v now="$EPOCHREALTIME" -v grace="$2" 'BEGIN { printf "%.3f", now + grace }')
  for (( ; ; )); do
    mapfile -t pids < <(run_processes)
    [ ${#pids[@]} -gt 0 ] || return 0
    awk -v now="$EPOCHREALTIME" -v end="$until" 'BEGIN { exit !(now < end) }' || return 1
    for pid in "${pids[@]}"; do
      [ -z "${sent[$pid]:-}" ] || continue
      sent[$pid]=1
      kill -"$signal" "$pid" 2>/dev/null || true
      # A stopped process takes the signal only once it goes on.
      kill -CONT "$pid" 2>/dev/null || true
    done
    sleep 0.05
  done
}
# On a signal: the run stops at once, what the script made goes, and the script ends of that
# signal (its caller then stops too).
stop() {
  trap '' INT TERM HUP
  if end_run "$1" 1 || end_run KILL 2; then
    [ -z "$child" ] || wait "$child" 2>/dev/null || true
  else
    echo "ctest-home: processes of the run would not end" >&2
  fi
  rm -rf "$base" || true
  trap - EXIT "$1"
  kill -"$1" $$
  exit $((128 + $(kill -l "$1")))
}
home=$base/home
tmp=$base/tmp
private=$base/slash-tmp
mkdir "$home" "$tmp" "$private"
# Tests that run a child as another user hand it a folder in the temporary one, or in /tmp.
chmod 755 "$base" "$tmp"
chmod 1777 "$private"
# As on any system: the X servers the tests start put their sockets in there.
mkdir -m 1777 "$private/.X11-unix"
run=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR
  HOME="$home" TMPDIR="$tmp" KITE_RUN_ID="$run_id" ctest --test-dir "$build" "$@")

# The entries of /tmp under which the folders the run needs lie.
slash_tmp=$(cd /tmp && pwd -P)
keep=()
for folder in "$build" "$checkout" "$PWD" "$base"; do
  real=$(cd "$folder" 2>/dev/null && pwd -P) || continue
  case $real in "$slash_tmp"/*) keep+=("$(echo "${real#"$slash_tmp"/}" | cut -d/ -f1)") ;; esac
done
mapfile -t keep < <(printf '%s\n' ${keep[@]+"${keep[@]}"} | sed '/^$/d' | sort -u)

# Run in the namespace (its arguments: the folder to mount over /tmp, the entries to keep, "--",
# the command): the old /tmp stays open on descriptor 3, through which the kept entries are
# mounted into the new one. With "--as UID GID" first, the command runs as that user again (in a
# user namespace of its own, mapped back from root).
inside='set -e
as=()
if [ "$1" = --as ]; then as=(unshare --user --map-user="$2" --map-group="$3"); shift 3; fi
private=$1
shift
keep=()
while [ "$1" != -- ]; do keep+=("$1"); shift; done
shift
exec 3</tmp
mount --bind "$private" /tmp
for entry in ${keep[@]+"${keep[@]}"}; do
  mkdir "/tmp/$entry"
  mount --no-canonicalize --bind "/proc/self/fd/3/$entry" "/tmp/$entry"
done
exec 3<&-
exec ${as[@]+"${as[@]}"} "$@"'
# In the namespace as root, or as root of a user namespace of its own and mapped back.
if [ "$(id -u)" = 0 ]; then
  isolate=(unshare --mount --propagation private bash -c "$inside" _)
else
  isolate=(unshare --user --map-root-user --mount --propagation private bash -c "$inside" _ --as "$(id -u)" "$(id -g)")
fi
isolated=0
if [ "${KITE_CTEST_NAMESPACE:-yes}" != no ]; then
  # Whether the system allows it, tried on a folder of no other use.
  mkdir "$base/probe"
  if command -v unshare >/dev/null && "${isolate[@]}" "$base/probe" ${keep[@]+"${keep[@]}"} -- true 2>/dev/null; then
    isolated=1
  else
    echo "ctest-home: no mount namespace here: only what bears this run's id counts in /tmp" >&2
  fi
fi
if [ "$isolated" = 1 ]; then
  run=("${isolate[@]}" "$private" ${keep[@]+"${keep[@]}"} -- "${run[@]}")
fi
# In a session of its own, so that a stop reaches the run's processes whatever they start;
# waited for in the background, since a signal's trap would otherwise wait for ctest to end.
status=0
setsid "${run[@]}" &
child=$!
wait "$child" || status=$?
child=

if [ "$isolated" = 1 ]; then
  not_left=("$private/.X11-unix")
  for entry in ${keep[@]+"${keep[@]}"}; do not_left+=("$private/$entry"); done
  left=$(find "$private" -mindepth 1 | grep -vxF "${not_left[@]/#/-e}" || true)
  what="in /tmp"
else
  # Other programs, and other checkouts' runs, write to the shared folders at the same time:
  # what does not bear this run's id is theirs, and is left alone.
  shared=(/tmp)
  if [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != "$slash_tmp" ]; then shared+=("$TMPDIR"); fi
  left=$(find "${shared[@]}" -mindepth 1 -maxdepth 1 -name "*$run_id*" -print 2>/dev/null | sort)
  what="in the shared temporary folder"
fi
if [ -n "$left" ]; then
  echo "tests left this $what, now removed:" >&2
  sed -n 1,40p <<<"$left" >&2
  while IFS= read -r entry; do rm -rf "$entry" || true; done <<<"$left"
  status=1
fi
if [ -n "$(ls -A "$tmp")" ]; then
  echo "tests left this in the temporary folder ($tmp), now removed:" >&2
  find "$tmp" -mindepth 1 | sed -n 1,40p >&2
  status=1
fi
if [ -n "$(ls -A "$home")" ]; then
  echo "tests wrote into the HOME they were started with ($home), now removed:" >&2
  find "$home" -mindepth 1 | sed -n 1,40p >&2
  status=1
fi
exit $status
