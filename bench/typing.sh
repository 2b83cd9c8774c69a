#!/usr/bin/env bash
# The typing benchmark in one command: builds lumarest-bench-typing and runs
# it on an X server and session bus of its own, with the engine's stores in
# a folder of the run's own, removed afterwards. Options go to the program:
#   bench/typing.sh              30 keys and 30 BackSpaces at each length
#   bench/typing.sh --keys 100   more
#
# The build tree is build/ (LUMAREST_TYPING_BUILD_DIR picks another); it is
# configured first when it has not been. It only measures: it exits 0
# whatever the figures are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMAREST_TYPING_BUILD_DIR:-$root/build}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target lumarest-bench-typing

profile=$(mktemp -d "${TMPDIR:-/tmp}/lumarest-typing-XXXXXX")
trap 'rm -rf "$profile"' EXIT
unset WAYLAND_DISPLAY
XDG_DATA_HOME=$profile/data XDG_CACHE_HOME=$profile/cache XDG_CONFIG_HOME=$profile/config \
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$build/bench/lumarest-bench-typing" "$@"
