#!/usr/bin/env bash
# Takes the documentation's screenshots of the program on the demo site:
#   scripts/screenshot.sh            both of these:
#   scripts/screenshot.sh scale2     docs/screenshot-scale2.png, at GDK_SCALE=2
#   scripts/screenshot.sh dark       docs/screenshot-dark.png, the dark style
#   scripts/screenshot.sh light      docs/screenshot.png, the light style
#
# Each shot runs the program on a headless X server (Xvfb, big enough for
# the 1790x1370 window of scale 2) and a session bus of its own that can
# start no services, with throwaway XDG directories: nothing of the user's
# (settings, cookies, the desktop's portal) changes the picture, and the
# picture changes nothing of the user's. The dark shot asks for the dark
# style through GTK's own settings.ini in those directories; the program's
# following of the desktop's portal is shown by the GUI tests.
#
# The demo site must be free to listen on its port (8469): stop a running
# scripts/run-demo.sh first. The script waits LUMAREST_SHOT_SETTLE seconds
# (default 8) after the window appears, for the pages and their pictures.
# For the scale-2 shot it also prints the sizes of the window icon the
# program gave the X server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/debian-packages.sh
build=${LUMAREST_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target lumarest lumarest-demo-site

shots=("$@")
[[ ${#shots[@]} -eq 0 ]] && shots=(scale2 dark)
settle=${LUMAREST_SHOT_SETTLE:-8}

work=$(mktemp -d)
pids=()
cleanup() {
  # Only what this script started, newest first.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s until file has a line; prints it.
first_line() {
  for _ in $(seq 200); do
    if [[ -s "$1" ]] && [[ $(wc -l <"$1") -ge 1 ]]; then
      head -n1 "$1"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

"$build/site/lumarest-demo-site" >"$work/site.out" 2>"$work/site.err" &
pids+=($!)
first_line "$work/site.out" >/dev/null || { cat "$work/site.err" >&2; exit 1; }


shoot() {
  local name=$1 out scale=1 dark=0 screen=1280x1024x24
  case "$name" in
    scale2) out=docs/screenshot-scale2.png scale=2 screen=2048x1600x24 ;;
    dark) out=docs/screenshot-dark.png dark=1 ;;
    light) out=docs/screenshot.png ;;
    *) echo "unknown shot \"$name\" (scale2, dark or light)" >&2; exit 2 ;;
  esac
  local dir="$work/$name"
  mkdir -p "$dir/config/gtk-4.0" "$dir/data" "$dir/cache" "$dir/runtime"
  chmod 700 "$dir/runtime"
  if [[ $dark == 1 ]]; then
    printf '[Settings]\ngtk-application-prefer-dark-theme=true\n' >"$dir/config/gtk-4.0/settings.ini"
  fi

  Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$dir/display" 2>"$dir/xvfb.log" &
  local xvfb=$!
  pids+=("$xvfb")
  local display
  display=":$(first_line "$dir/display")" || { cat "$dir/xvfb.log" >&2; exit 1; }
  dbus-daemon --config-file="$root/tests/gui/private-bus.conf" --print-address=1 --nofork --nopidfile \
    >"$dir/bus" 2>"$dir/bus.log" &
  local bus=$!
  pids+=("$bus")
  local address
  address=$(first_line "$dir/bus") || { cat "$dir/bus.log" >&2; exit 1; }

  env -u WAYLAND_DISPLAY -u GTK_THEME DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$address" \
    GDK_SCALE="$scale" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
    XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/runtime" NO_AT_BRIDGE=1 \
    "$build/app/lumarest" >"$dir/lumarest.log" 2>&1 &
  local program=$!
  pids+=("$program")
  local window
  window=$(DISPLAY="$display" timeout 30 xdotool search --sync --onlyvisible --name '^Lumarest$' | head -n1) || {
    echo "the window did not appear; the program said:" >&2
    cat "$dir/lumarest.log" >&2
    exit 1
  }
  sleep "$settle"
  DISPLAY="$display" import -window "$window" "$root/$out"
  echo "$out: $(identify -format '%wx%h' "$root/$out")"
  if [[ $scale != 1 ]]; then
    echo "  window icon sizes given to the X server:" \
      "$(DISPLAY="$display" xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')"
  fi
  kill "$program" "$bus" "$xvfb" 2>/dev/null || true
  wait "$program" "$bus" "$xvfb" 2>/dev/null || true
}

for shot in "${shots[@]}"; do
  shoot "$shot"
done
