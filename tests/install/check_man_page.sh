#!/usr/bin/env bash
# The manual page formats without a single groff or man warning (all
# warnings on, and the man macros' own style checks), man-db reads a
# whatis entry from its NAME section, and the compressed page the build
# installs is this page.
#   check_man_page.sh MAN_PAGE COMPRESSED_MAN_PAGE PROGRAM
set -uo pipefail
page=$1 compressed=$2 program=$3
status=0
warnings=$(groff -man -ww -z -Tutf8 -rCHECKSTYLE=3 "$page" 2>&1)
if [[ -n "$warnings" ]]; then
  echo "FAIL: groff warns:" >&2
  echo "$warnings" >&2
  status=1
fi
# man also lays the page out at a terminal's width, where lines that cannot
# be broken show up.
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "FAIL: man --warnings warns:" >&2
  echo "$warnings" >&2
  status=1
fi
whatis=$(lexgrog "$page" 2>&1)
echo "$whatis"
if [[ "$whatis" != *": \"$program - "* ]]; then
  echo "FAIL: lexgrog finds no whatis entry for $program in the NAME section" >&2
  status=1
fi
if ! zcat "$compressed" | cmp -s - "$page"; then
  echo "FAIL: $compressed is not the compressed $page" >&2
  status=1
fi
exit $status
