#!/usr/bin/env bash
# Runs one GUI test on a display of its own, so that tests sending real
# input (pointer moves, key presses) can run side by side without taking
# each other's focus. LUMAREST_TEST_SESSION chooses the kind of desktop:
#   x11 (default)     an X server (Xvfb) with no window manager
#   x11-compositing   the same with a compositing window manager (xfwm4
#                     with its compositor on), as an X11 desktop has
#   wayland           a headless Wayland compositor (with-wayland.sh)
# Xvfb picks a free display itself (-displayfd), which leaves no race
# between tests started at the same moment. The screen is 1280 by 1024
# logical pixels at the scale GDK_SCALE gives (1 unless set), so a window
# of the design size fits on it at every scale.
set -euo pipefail
session=${LUMAREST_TEST_SESSION:-x11}
case "$session" in
  x11 | x11-compositing) ;;
  wayland) exec "$(dirname "$0")/with-wayland.sh" "$@" ;;
  *) echo "unknown LUMAREST_TEST_SESSION \"$session\"" >&2; exit 2 ;;
esac

dir=$(mktemp -d)
# A runtime folder of the test's own, short wherever the build tree lies:
# the engine makes its sockets in it, and a socket's path has at most 107
# characters.
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  # The engine's processes may still be ending, and writing in the runtime
  # folder, after the test has ended: try again a moment later.
  for _ in $(seq 50); do rm -rf "$dir" 2>/dev/null && return; sleep 0.1; done
  echo "with-display.sh: could not remove $dir" >&2
}
trap cleanup EXIT
scale=${GDK_SCALE:-1}
Xvfb -displayfd 1 -screen 0 "$((1280 * scale))x$((1024 * scale))x24" -nolisten tcp >"$dir/display" 2>"$dir/log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$dir/display" ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$dir/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"

if [[ "$session" == x11-compositing ]]; then
  # The window manager gets a session bus of its own, for its settings
  # service (xfconf), and keeps its settings and session files in the
  # scratch folder, never the user's. It takes the compositing selection
  # before it announces itself as the window manager, so once it has, the
  # display is composited.
  mkdir -p "$dir/home"
  dbus-daemon --session --print-address=1 --nofork --nopidfile >"$dir/bus" 2>"$dir/bus.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s "$dir/bus" ]] && break
    sleep 0.05
  done
  [[ -s "$dir/bus" ]] || { echo "the window manager's bus did not start" >&2; cat "$dir/bus.log" >&2; exit 1; }
  env HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_CACHE_HOME="$dir/home/cache" \
    XDG_DATA_HOME="$dir/home/data" NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$dir/bus")" \
    xfwm4 --compositor=on >"$dir/wm.log" 2>&1 &
  pids+=($!)
  wm=$!
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || { cat "$dir/wm.log" >&2; exit 1; }
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "xfwm4 did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
fi
"$@"
