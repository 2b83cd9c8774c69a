#!/usr/bin/env bash
# The install rules: `cmake --install` of the build into a scratch DESTDIR
# with the /usr prefix must put exactly the program, its desktop file, icons,
# metainfo and manual page in place, and nothing else.
#   check_install.sh BUILD_DIR SCRATCH_DIR APP_ID PROGRAM SOURCE_DIR
set -euo pipefail
build=$1 scratch=$2 app_id=$3 program=$4 source_dir=$5
source "$(dirname "$0")/installed_tree.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
if check_installed_tree "$scratch/root" "$app_id" "$program" "$source_dir"; then
  echo "cmake --install put the expected $(find "$scratch/root" -type f | wc -l) files in place"
else
  exit 1
fi
