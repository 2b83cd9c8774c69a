#!/usr/bin/env bash
# Runs one GUI test on a Wayland compositor of its own: weston's headless
# backend, drawing in memory with its CPU renderer, with no X server behind
# it (Xwayland stays off, so a test cannot fall back to X unnoticed). The
# compositor's socket lies in a runtime folder of its own, which becomes the
# test's XDG_RUNTIME_DIR (GDK opens no Wayland display without one), so tests
# started at the same moment cannot meet. The desktop shell keeps no panel
# and starts no on-screen keyboard, and the output never goes idle: a
# blanked output draws no frames, and GTK waits for frames.
#
# With LUMAREST_WAYLAND_PROTOCOL_LOG=1 the compositor also writes every
# request it receives to its log, whose path the test finds in
# LUMAREST_COMPOSITOR_LOG: what a desktop is told, read on its own side.
set -euo pipefail
dir=$(mktemp -d)
chmod 700 "$dir"
cat >"$dir/weston.ini" <<'EOF'
[core]
xwayland=false
idle-time=0

[shell]
panel-position=none
background-color=0xff808080

[input-method]
path=
EOF
protocol=()
[[ "${LUMAREST_WAYLAND_PROTOCOL_LOG:-0}" == 1 ]] && protocol=(--debug --logger-scopes=log,proto)
# Weston 12 and later name the backend and the renderer on their own
# (Debian 13 has 14); weston 10 (Debian 12) takes the module's file name.
major=$(weston --version 2>/dev/null | sed -n 's/^weston \([0-9]*\)\..*/\1/p')
if [[ "${major:-0}" -ge 12 ]]; then
  backend=(--backend=headless --renderer=pixman)
else
  backend=(--backend=headless-backend.so --use-pixman)
fi
XDG_RUNTIME_DIR=$dir weston "${backend[@]}" --width=1280 --height=1024 --socket=wayland-0 --idle-time=0 \
  --config="$dir/weston.ini" --log="$dir/log" "${protocol[@]}" &
server=$!
# The engine's processes may still be ending, and writing in the runtime
# folder, after the test has ended: its removal is tried again a moment later.
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  for _ in $(seq 50); do rm -rf "$dir" 2>/dev/null && return; sleep 0.1; done
  echo "with-wayland.sh: could not remove $dir" >&2
}
trap cleanup EXIT
# The socket appears before the compositor's loop runs; a client that
# connects then is served as soon as it does.
for _ in $(seq 200); do
  [[ -S "$dir/wayland-0" ]] && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[[ -S "$dir/wayland-0" ]] || { echo "weston did not start" >&2; cat "$dir/log" >&2; exit 1; }
unset DISPLAY
export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=wayland-0 GDK_BACKEND=wayland LUMAREST_COMPOSITOR_LOG=$dir/log
"$@"
