#!/usr/bin/env bash
# The install rules: `cmake --install` of the build into a scratch DESTDIR
# with the /usr prefix must put exactly the program, its desktop file, icons,
# metainfo, manual page, copyright file and changelog in place, and nothing
# else; the uninstall target must then remove every one of them again, and
# the program's own documentation folder with them, but leave a file that an
# installed Debian package owns.
#   check_install.sh BUILD_DIR SCRATCH_DIR APP_ID PROGRAM SOURCE_DIR
set -euo pipefail
build=$1 scratch=$2 app_id=$3 program=$4 source_dir=$5
source "$(dirname "$0")/installed_tree.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
if ! check_installed_tree "$scratch/root" "$app_id" "$program" "$source_dir"; then
  exit 1
fi
installed=$(find "$scratch/root" -type f | wc -l)

if ! DESTDIR="$scratch/root" cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1; then
  cat "$scratch/uninstall.log" >&2
  exit 1
fi
left=$(cd "$scratch/root" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||')
[[ -z "$left" ]] || problem "the uninstall target left files behind:"$'\n'"$left"
[[ ! -e "$scratch/root/usr/share/doc/$program" ]] || problem "the uninstall target left usr/share/doc/$program"

# A file an installed Debian package owns (the same list, after `cpack`, of
# a package that is installed) is dpkg's to remove: the uninstall target
# leaves it. A dpkg-query of the test's own claims the program.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
mkdir -p "$scratch/fake-dpkg"
cat >"$scratch/fake-dpkg/dpkg-query" <<FAKE
#!/bin/sh
[ "\$1" = --search ] && [ "\$2" = "$scratch/root/usr/bin/$program" ] && echo "$program: \$2" && exit 0
exit 1
FAKE
chmod +x "$scratch/fake-dpkg/dpkg-query"
if ! PATH="$scratch/fake-dpkg:$PATH" DESTDIR="$scratch/root" cmake --build "$build" --target uninstall \
       >"$scratch/uninstall-owned.log" 2>&1; then
  cat "$scratch/uninstall-owned.log" >&2
  exit 1
fi
left=$(cd "$scratch/root" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||')
[[ "$left" == "usr/bin/$program" ]] ||
  problem "with the program owned by a package, the uninstall target left:"$'\n'"${left:-nothing}"

[[ $problems -eq 0 ]] || exit 1
echo "cmake --install put the expected $installed files in place, and the uninstall target removed them"
echo "(all but a file an installed package owns)"
