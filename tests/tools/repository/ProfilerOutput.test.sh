#!/usr/bin/env bash
# The checkout given tracks no file that `perf record` wrote (whatever its name: the file starts
# with perf's magic, "PERFILE2"), and its .gitignore keeps out the names perf gives them, its
# default and the one an "-o" run leaves, with the copies (".old") a second run makes. A tree
# that is no git checkout (an unpacked archive) has nothing to check.
set -euo pipefail
cd "$1"
[ -e .git ] || { echo "not a git checkout: nothing to check"; exit 77; }
# The test's fresh HOME holds no safe.directory, and git refuses a checkout another user owns.
here=$(pwd -P)
git() { command git -c safe.directory="$here" "$@"; }
failed=0
status=0
tracked=$(git grep --cached -l -a -e '^PERFILE' -- .) || status=$?
# 1: nothing found; more: git itself failed.
if [ "$status" -gt 1 ]; then
  echo "git grep failed (exit $status)" >&2
  exit 1
fi
if [ -n "$tracked" ]; then
  echo "profiler output tracked: $tracked" >&2
  failed=1
fi
for name in perf.data perf.data.old f.data f.data.old game/perf.data bench/run.data; do
  if ! git check-ignore -q --no-index "$name"; then
    echo "not kept out by .gitignore: $name" >&2
    failed=1
  fi
done
exit $failed
