#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder, a temporary folder (TMPDIR) of the run's own and no XDG folders of the
# caller. It fails when the run leaves anything in the HOME: every test keeps to the home and XDG
# folders of its own under the build tree. What tests leave in the temporary folder is listed,
# removed, and fails the run too: every test removes what it made there.
#   tools/ctest-home.sh build [ctest arguments...]
set -euo pipefail
build=$1
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-home.XXXXXX")
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-tmp.XXXXXX")
# Tests that run a child as another user hand it a folder in here.
chmod 755 "$tmp"
status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" TMPDIR="$tmp" ctest --test-dir "$build" "$@" || status=$?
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
