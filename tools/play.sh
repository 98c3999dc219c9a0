#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
bin=${BUILD_DIR:-build}/bin
for program in vindels kite_smoke; do
  if [ -x "$bin/$program" ]; then
    exec "$bin/$program" "$@"
  fi
done
echo "Nothing playable is built yet: only the libraries and their tests stand. Run tools/test.sh."
