#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder and no XDG folders of the caller, and fails when the run leaves anything
# there: every test keeps to the home and XDG folders of its own under the build tree.
#   tools/ctest-home.sh build [ctest arguments...]
set -euo pipefail
build=$1
shift
home=$(mktemp -d "${TMPDIR:-/tmp}/kite-ctest-home.XXXXXX")
status=0
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" ctest --test-dir "$build" "$@" || status=$?
if [ -n "$(ls -A "$home")" ]; then
  echo "tests wrote into the HOME they were started with ($home):" >&2
  find "$home" -mindepth 1 | head -40 >&2
  exit 1
fi
rmdir "$home"
exit $status
