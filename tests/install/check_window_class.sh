#!/usr/bin/env bash
# The running program's window as a desktop sees it on X11: its WM_CLASS must
# be the desktop file's StartupWMClass, or no desktop can match the window to
# its launcher, and it must carry the program's icon (_NET_WM_ICON), found in
# the bundle under the application ID. Runs the real program on the display
# it is given (tests/gui/with-display.sh starts one of its own), with its XDG
# directories in the scratch folder.
#   check_window_class.sh PROGRAM DESKTOP_FILE SCRATCH_DIR SITE_ADDRESS
set -euo pipefail
program=$1 desktop=$2 scratch=$3 site=$4

# The program loads its compiled-in site at once; a test talks to this
# machine only.
if [[ ! "$site" =~ ^[a-z][a-z0-9+.-]*://(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?$ ]]; then
  echo "Skipped: this build shows $site, not a loopback address"
  exit 77
fi

want=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^StartupWMClass=//p' "$desktop")
if [[ -z "$want" ]]; then
  echo "FAIL: $desktop has no StartupWMClass" >&2
  exit 1
fi

rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
"$program" >"$scratch/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT

# Waits (bounded) for the program's own mapped window; GTK's hidden leader
# window has the same name and class but is never mapped.
window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
if [[ -z "$window" ]]; then
  echo "FAIL: no window of the program appeared within 60 s" >&2
  cat "$scratch/program.log" >&2
  exit 1
fi

status=0
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
if [[ "$class" != "WM_CLASS(STRING) = \"$want\", \"$want\"" ]]; then
  echo "FAIL: WM_CLASS is not \"$want\", \"$want\" (the desktop file's StartupWMClass)" >&2
  status=1
fi
icon=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true)
echo "_NET_WM_ICON: ${icon:-none}"
if [[ -z "$icon" ]]; then
  echo "FAIL: the window carries no icon" >&2
  status=1
fi
exit $status
