#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every unit and GUI test in that build.
# Leaks that system libraries keep for the life of the process are listed,
# each with its library, in tests/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian-packages.sh
build=${LUMAREST_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -DLUMAREST_SANITIZE=ON -DLUMAREST_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
export ASAN_OPTIONS=fast_unwind_on_malloc=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# A test that fails is run up to twice more: LeakSanitizer's own tracer can
# crash while it stops a process of many threads at exit ("Tracer caught
# signal 11"), after the test has passed. The one test where it was seen (the
# self-signed certificate, whose TLS worker threads were still ending) now
# ends those threads itself: 0 crashes in 20 runs, against 4 in 8 before.
# A real leak or error fails every run.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- ctest --output-on-failure --repeat until-pass:3 -j"${LUMAREST_TEST_JOBS:-4}"
