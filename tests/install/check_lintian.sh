#!/usr/bin/env bash
# lintian on the Debian package, with its default profile: any error or
# warning fails, and the whole report (the informational tags too) is
# printed. Where lintian is not installed the test is skipped (exit 77).
#   check_lintian.sh LINTIAN BUILD_DIR SCRATCH_DIR
set -euo pipefail
lintian=$1 build=$2 scratch=$3
if [[ ! -x "$lintian" ]]; then
  echo "lintian is not installed: skipped"
  exit 77
fi
source "$(dirname "$0")/make_package.sh"

make_package "$build" "$scratch"
# lintian warns on stderr when run as root (as CI and fresh roots do); only
# its report goes through the check.
rc=0
"$lintian" --display-info --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>"$scratch/lintian.err" || rc=$?
cat "$scratch/lintian.log"
if grep -q '^[EW]: ' "$scratch/lintian.log"; then
  echo "FAIL: lintian reports errors or warnings on $(basename "$deb")" >&2
  exit 1
fi
# Without a tag at the error or warning level lintian ends with 0; anything
# else is lintian failing to check the package at all.
if [[ $rc -ne 0 ]]; then
  echo "FAIL: lintian ended with $rc:" >&2
  cat "$scratch/lintian.err" >&2
  exit 1
fi
echo "lintian $("$lintian" --version | sed 's/^Lintian v//'): no error or warning on $(basename "$deb")"
