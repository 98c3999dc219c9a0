#!/usr/bin/env bash
# Sets up, builds and starts the game: only the program and its data are built, and only what
# they need is installed. A first build leaves the tests and benchmarks out of the build
# folder (tools/test.sh brings them in); the arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --game
options=()
if [ ! -f "${BUILD_DIR:-build}/CMakeCache.txt" ]; then
  options=(-DKITE_TESTS=OFF -DKITE_BENCH=OFF)
fi
BUILD_TARGETS="vindels game_data" tools/build.sh "${options[@]}"
exec "${BUILD_DIR:-build}/bin/vindels" "$@"
