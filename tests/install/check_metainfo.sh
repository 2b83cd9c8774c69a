#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's validation with no error,
# warning or info, and with no pedantic remark but one: the component ID has
# capital letters. That ID is also GTK's application ID and the desktop
# file's name, and software centres match the three, so it stays as it is.
#   check_metainfo.sh METAINFO_FILE
set -uo pipefail
output=$(appstreamcli validate --no-net --pedantic "$1" 2>&1)
status=$?
echo "$output"
if [[ $status -ne 0 ]]; then
  echo "FAIL: appstreamcli validate exited with $status" >&2
  exit 1
fi
remarks=$(grep -E '^[EWIP]: ' <<<"$output" | grep -v -E '^P: [^ ]+: cid-contains-uppercase-letter ' || true)
if [[ -n "$remarks" ]]; then
  echo "FAIL: appstreamcli has remarks on the metainfo:" >&2
  echo "$remarks" >&2
  exit 1
fi
