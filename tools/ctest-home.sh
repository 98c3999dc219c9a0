#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder, a temporary folder (TMPDIR) of the run's own and no XDG folders of the
# caller. It fails when the run leaves anything in the HOME: every test keeps to the home and XDG
# folders of its own under the build tree. What tests leave in the temporary folder is listed,
# removed, and fails the run too: every test removes what it made there.
# A path written into the program would escape that folder. The run has an id (KITE_RUN_ID in
# its tests' environment), which the names its tests' helpers make bear (tests/support/TempDir.h):
# what bears it in /tmp itself (and in the caller's temporary folder) is listed, removed and
# fails the run as well. Other programs, and test runs of other checkouts, write there at the
# same time: what does not bear this run's id is theirs, and is left alone. Nothing the script
# made stays behind, however the run ends. KITE_CTEST_SHARED names a folder to watch in place
# of /tmp (the script's own test).
#   tools/ctest-home.sh build [ctest arguments...]
set -euo pipefail
build=$1
shift
run_id=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
home=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-home.XXXXXX")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-tmp.XXXXXX")
trap 'rm -rf "$home" "$tmp" || true' EXIT
trap 'exit 130' INT TERM HUP
# Tests that run a child as another user hand it a folder in here.
chmod 755 "$tmp"
shared=("${KITE_CTEST_SHARED:-/tmp}")
if [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != "$(cd "${shared[0]}" && pwd -P)" ]; then
  shared+=("$TMPDIR")
fi
status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" TMPDIR="$tmp" KITE_RUN_ID="$run_id" ctest --test-dir "$build" "$@" || status=$?
left=$(find "${shared[@]}" -mindepth 1 -maxdepth 1 -name "*$run_id*" -print 2>/dev/null | sort)
if [ -n "$left" ]; then
  echo "tests left this in the shared temporary folder, now removed:" >&2
  echo "$left" | head -40 >&2
  while IFS= read -r entry; do rm -rf "$entry" || true; done <<<"$left"
  status=1
fi
if [ -n "$(ls -A "$tmp")" ]; then
  echo "tests left this in the temporary folder ($tmp), now removed:" >&2
  find "$tmp" -mindepth 1 | head -40 >&2
  status=1
fi
if [ -n "$(ls -A "$home")" ]; then
  echo "tests wrote into the HOME they were started with ($home), now removed:" >&2
  find "$home" -mindepth 1 | head -40 >&2
  status=1
fi
exit $status
