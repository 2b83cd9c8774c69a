#!/usr/bin/env bash
# The start-up benchmark in one command: builds Lumarest for the fixture
# site, the reference program and the benchmark's helpers in build-bench/,
# then runs the driver, which prints the table. Options go to the driver:
#   bench/run.sh              5 measured runs of each program
#   bench/run.sh --runs 9     more runs
#   bench/run.sh --smoke      one run of each, short waits: checks it works
#
# Lumarest reads no command line or environment, so the fixture site's
# address is compiled into the benchmark's own build of it; the fixture site
# then listens on that port (LUMAREST_BENCH_PORT, default 8479, beside the
# demo site's 8469 so that a running demo does not get in the way).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMAREST_BENCH_BUILD_DIR:-$root/build-bench}
port=${LUMAREST_BENCH_PORT:-8479}

"$root/scripts/debian-packages.sh"
cmake -S "$root" -B "$build" -DLUMAREST_BUILD_TESTS=OFF -DLUMAREST_BUILD_BENCH=ON \
  -DLUMAREST_SITE_BASE_ADDRESS="http://127.0.0.1:$port" >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target lumarest lumarest-reference lumarest-bench-site lumarest-bench-mapwatch
exec python3 "$root/bench/run_bench.py" --build-dir "$build" --port "$port" "$@"
