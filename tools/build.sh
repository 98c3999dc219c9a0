#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder given as BUILD_DIR), as a
# Release build unless BUILD_TYPE says otherwise (RelWithDebInfo or Debug for a debugger).
# BUILD_TARGETS names the targets to build (all of them when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" "${targets[@]}"
