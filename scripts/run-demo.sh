#!/usr/bin/env bash
# Builds the program and runs it on its embedded default: the demo site,
# served on the loopback address it is compiled to show. The site is
# stopped when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian-packages.sh
cmake -S . -B build -DLUMAREST_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target lumarest lumarest-demo-site

build/site/lumarest-demo-site &
site=$!
trap 'kill "$site" 2>/dev/null; wait "$site" 2>/dev/null || true' EXIT
build/app/lumarest
