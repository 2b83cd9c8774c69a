#!/usr/bin/env bash
# The memory soak in one command: builds lumarest-soak and runs it on an X
# server and session bus of its own. Options go to the program:
#   bench/soak.sh                     500 navigations (about 20 s here)
#   bench/soak.sh --navigations 60    a quick run: checks that it works
#
# The build tree is build/ (LUMAREST_SOAK_BUILD_DIR picks another); it is
# configured first when it has not been. No renderer variable is set here:
# the soak picks the drawing paths the way the program does (the non-GL ones
# where there is no GPU), and prints which it took. The soak only measures:
# it exits 0 whatever the figures are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMAREST_SOAK_BUILD_DIR:-$root/build}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target lumarest-soak

# A display of the user's must not reach the soak's GTK or WebKit; xvfb-run
# keeps its server off TCP by itself.
unset WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- "$build/bench/lumarest-soak" "$@"
