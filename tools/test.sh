#!/usr/bin/env bash
# Sets up, builds and runs every test, headless, and fails when a test writes into the home
# the run was started with.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh -DKITE_WERROR=ON -DKITE_TESTS=ON -DKITE_BENCH=ON
tools/check-tests.sh "${BUILD_DIR:-build}"
# Each test sets its own headless drivers, home and XDG folders: plain ctest, and the home it
# was started with must stay empty.
tools/ctest-home.sh "${BUILD_DIR:-build}" --no-tests=error --output-on-failure -j"$(nproc)"
