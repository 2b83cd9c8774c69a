#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, and the GUI tests
# on a headless X display (Xvfb) with a private session bus. Prints CTest's
# summary; the exit code is CTest's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian-packages.sh
build=${LUMAREST_BUILD_DIR:-build}
# The tests are always built, even where scripts/run-demo.sh configured the
# same build folder without them; a run that finds no test fails.
cmake -S . -B "$build" -DLUMAREST_BUILD_TESTS=ON ${LUMAREST_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
jobs=$(scripts/test-jobs.sh)
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- ctest --output-on-failure --no-tests=error -j"$jobs"
