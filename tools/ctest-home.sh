#!/usr/bin/env bash
# Runs ctest on the given build folder (further arguments go to ctest) with HOME pointing at a
# new empty folder, a temporary folder (TMPDIR) of the run's own and no XDG folders of the
# caller, and fails when the run leaves anything in either: every test keeps to the home and XDG
# folders of its own under the build tree and removes what it puts in the temporary folder.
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
left=0
for folder in "$home" "$tmp"; do
  if [ -n "$(ls -A "$folder")" ]; then
    [ "$folder" = "$home" ] && what="the HOME they were started with" || what="the temporary folder"
    echo "tests wrote into $what ($folder):" >&2
    find "$folder" -mindepth 1 | head -40 >&2
    left=1
  fi
done
[ $left -eq 0 ] || exit 1
rmdir "$home" "$tmp"
exit $status
