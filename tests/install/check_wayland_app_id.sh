#!/usr/bin/env bash
# The running program's window as a Wayland desktop sees it: its app ID must
# be the desktop file's name, or the compositor cannot match the window to
# its launcher and shows it without the program's icon. GTK sends the
# application's ID while the application is on the session bus (which the
# program always has: the engine's sandbox needs it), and the program's
# name otherwise. Runs the real program
# on the headless compositor it is given (tests/gui/with-wayland.sh, with
# LUMAREST_WAYLAND_PROTOCOL_LOG=1) and reads the compositor's own record of
# the requests it received, with the program's XDG directories in the
# scratch folder.
#   check_wayland_app_id.sh PROGRAM DESKTOP_FILE SCRATCH_DIR SITE_ADDRESS
set -euo pipefail
program=$1 desktop=$2 scratch=$3 site=$4

# The program loads its compiled-in site at once; a test talks to this
# machine only.
if [[ ! "$site" =~ ^[a-z][a-z0-9+.-]*://(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?$ ]]; then
  echo "Skipped: this build shows $site, not a loopback address"
  exit 77
fi
log=${LUMAREST_COMPOSITOR_LOG:?run this under with-wayland.sh with LUMAREST_WAYLAND_PROTOCOL_LOG=1}
want=$(basename "$desktop" .desktop)

rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
"$program" >"$scratch/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT

# GTK names the toplevel (title and app ID) when it makes it, as the window
# is first shown; waits (bounded) until the compositor has both.
named() {
  grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Lumarest")' "$log" && grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$log"
}
for _ in $(seq 600); do
  named && break
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended" >&2; cat "$scratch/program.log" >&2; exit 1; }
  sleep 0.1
done
if ! named; then
  echo "FAIL: no window of the program appeared within 60 s" >&2
  cat "$scratch/program.log" >&2
  exit 1
fi
# The compositor's record holds every client's requests (its own shell's
# too); the program's are those of the client that named the window.
# A compositor whose record does not name clients has none but the program
# here (its shell runs no clients of its own): then the record is read whole.
client=$(grep 'xdg_toplevel[@#][0-9]*\.set_title("Lumarest")' "$log" | head -n1 | grep -o 'client 0x[0-9a-f]*' || true)
requests=$scratch/requests
if [[ -n "$client" ]]; then grep -F "$client rq " "$log" >"$requests" || true; fi
[[ -s "$requests" ]] || cp "$log" "$requests"

# What counts is the name the window keeps, given before the window's
# first frame (its first buffer).
ids=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_app_id("[^"]*")' "$requests" | sed 's/.*set_app_id("\(.*\)")/\1/' | tr '\n' ' ' || true)
echo "app IDs the compositor was given, in order: ${ids:-none}"
last=$(grep -o 'xdg_toplevel[@#][0-9]*\.set_app_id("[^"]*")' "$requests" | tail -n1 | sed 's/.*set_app_id("\(.*\)")/\1/' || true)
if [[ "$last" != "$want" ]]; then
  echo "FAIL: the window's app ID is \"$last\", not \"$want\" (the desktop file's name)" >&2
  exit 1
fi
named_at=$(grep -n 'xdg_toplevel[@#][0-9]*\.set_app_id(' "$requests" | tail -n1 | cut -d: -f1 || true)
# The window's own surface is the one its xdg_surface was made for; a
# cursor's or a popup's buffers do not count.
surface=$(grep -o 'get_xdg_surface(new id xdg_surface[@#][0-9]*, wl_surface[@#][0-9]*)' "$requests" | head -n1 |
          grep -o 'wl_surface[@#][0-9]*' || true)
drawn_at=""
if [[ -n "$client" && -n "$surface" ]]; then
  drawn_at=$(grep -n -F "$surface.attach(" "$requests" | head -n1 | cut -d: -f1 || true)
fi
if [[ -n "$drawn_at" && "$drawn_at" -lt "$named_at" ]]; then
  echo "FAIL: the window was drawn before it was given its app ID" >&2
  exit 1
fi
