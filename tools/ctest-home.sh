#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder, a temporary folder (TMPDIR) of the run's own and no XDG folders of the
# caller. It fails when the run leaves anything in the HOME: every test keeps to the home and XDG
# folders of its own under the build tree. What tests leave in the temporary folder is listed,
# removed, and fails the run too: every test removes what it made there.
# A path written into the program would escape that folder: what appears in /tmp itself (and in
# the caller's temporary folder) fails the run as well. Other programs, and test runs of other
# checkouts, write there at the same time, so only entries that bear the program's and its
# tests' own names (vindels-*, kite-test-*), belong to this user, were not there before the run
# and were made or changed during it count; they are listed, not removed, as a run of another
# checkout at the same time may own them.
#   tools/ctest-home.sh build [ctest arguments...]
set -euo pipefail
build=$1
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-home.XXXXXX")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-tmp.XXXXXX")
# Tests that run a child as another user hand it a folder in here.
chmod 755 "$tmp"
shared=(/tmp)
if [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != "$(cd /tmp && pwd -P)" ]; then shared+=("$TMPDIR"); fi
own_entries() {
  find "${shared[@]}" -mindepth 1 -maxdepth 1 -user "$(id -u)" \( -name 'vindels-*' -o -name 'kite-test-*' \) "$@" \
    -print 2>/dev/null | sort
}
started=$(mktemp "${TMPDIR:-/tmp}/kite-ctest-start.XXXXXX")
before=$(own_entries)
status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" TMPDIR="$tmp" ctest --test-dir "$build" "$@" || status=$?
left=$(comm -13 <(echo "$before") <(own_entries -newer "$started"))
rm -f "$started"
if [ -n "$left" ]; then
  echo "tests left this in the shared temporary folder (not removed; a run of another checkout at the same time may own it):" >&2
  echo "$left" | head -40 >&2
  status=1
fi
if [ -n "$(ls -A "$tmp")" ]; then
  echo "tests left this in the temporary folder ($tmp), now removed:" >&2
  find "$tmp" -mindepth 1 | head -40 >&2
  status=1
fi
rm -rf "$tmp" || true
if [ -n "$(ls -A "$home")" ]; then
  echo "tests wrote into the HOME they were started with ($home):" >&2
  find "$home" -mindepth 1 | head -40 >&2
  exit 1
fi
rmdir "$home"
exit $status
