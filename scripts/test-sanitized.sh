#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every unit and GUI test in that build.
# Leaks that system libraries keep for the life of the process are listed,
# each with its library, in tests/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian-packages.sh
build=${LUMAREST_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -DLUMAREST_SANITIZE=ON -DLUMAREST_BUILD_TESTS=ON -DLUMAREST_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
export ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
root=$PWD
jobs=$(scripts/test-jobs.sh)
cd "$build"
# A failed test is run again, up to twice, only when it failed by
# LeakSanitizer's own tracer crash at exit after the test had passed
# (scripts/tracer-crash-only.py says which). A leak, an error report or a
# failed assertion fails the run at once.
tests() { xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- ctest "$@" --no-tests=error -j"$jobs"; }
tests --output-on-failure && exit 0
for _ in 1 2; do
  echo "Failed tests of the sanitizer run:"
  "$root/scripts/tracer-crash-only.py" || exit 1
  echo "Only LeakSanitizer's tracer crashed: running those tests again."
  tests --rerun-failed --output-on-failure && exit 0
done
exit 1
