#!/usr/bin/env bash
# A second start of the program presents the running window instead of
# opening a second one on the same stores. Runs the real program twice on
# the display and the session bus it is given (tests/gui/with-display.sh and
# tests/gui/with-private-bus.sh start ones of their own), with its XDG
# directories in the scratch folder. Another X client's window covers the
# first window before the second start; presenting it brings it back on top.
#   check_single_instance.sh PROGRAM SCRATCH_DIR SITE_ADDRESS
set -euo pipefail
program=$1 scratch=$2 site=$3

# The program loads its compiled-in site at once; a test talks to this
# machine only.
if [[ ! "$site" =~ ^[a-z][a-z0-9+.-]*://(127\.[0-9.]+|localhost|\[::1\])(:[0-9]+)?$ ]]; then
  echo "Skipped: this build shows $site, not a loopback address"
  exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config
"$program" >"$scratch/first.log" 2>&1 &
first=$!
cover=""
trap 'kill $first $cover 2>/dev/null; wait 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$first" 2>/dev/null | head -n1 || true)
if [[ -z "$window" ]]; then
  echo "FAIL: no window of the first start appeared within 60 s" >&2
  cat "$scratch/first.log" >&2
  exit 1
fi

# The top-most of two windows, from the root's children (bottom to top).
stacked_above() {  # WINDOW OTHER: true when WINDOW is above OTHER
  local order
  order=$(xwininfo -root -children | awk '/^ +0x/ {print $1}')
  local a b i=0
  while read -r id; do
    i=$((i + 1))
    [[ $((id)) -eq $(($1)) ]] && a=$i
    [[ $((id)) -eq $(($2)) ]] && b=$i
  done <<<"$order"
  [[ -n "${a:-}" && -n "${b:-}" ]] || return 2
  # xwininfo lists the top-most child first.
  [[ $a -lt $b ]]
}

xmessage -geometry 900x700+0+0 "covering the window" >/dev/null 2>&1 &
cover=$!
covering=$(timeout 30 xdotool search --sync --onlyvisible --class Xmessage 2>/dev/null | head -n1 || true)
if [[ -z "$covering" ]] || ! stacked_above "$covering" "$window"; then
  echo "FAIL: the covering window did not come above the program's" >&2
  exit 1
fi

# The second start hands over and ends, on its own and successfully.
status=0
timeout 60 "$program" >"$scratch/second.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  echo "FAIL: the second start ended with status $status" >&2
  cat "$scratch/second.log" >&2
  exit 1
fi
if ! kill -0 "$first" 2>/dev/null; then
  echo "FAIL: the first start is gone" >&2
  exit 1
fi
# One window of the program on the screen, the first one, now on top.
windows=$(xdotool search --onlyvisible --classname "$(basename "$program")" 2>/dev/null | wc -l)
if [[ $windows -ne 1 ]]; then
  echo "FAIL: $windows windows of the program are shown, not 1" >&2
  exit 1
fi
# The X server may show the raise a moment after the second start ended:
# polled, for at most 5 s.
for _ in $(seq 100); do
  stacked_above "$window" "$covering" && { echo "The running window was presented"; exit 0; }
  sleep 0.05
done
echo "FAIL: the running window was not presented (it stays below the covering window)" >&2
exit 1
