#!/usr/bin/env bash
# The Debian package: cpack -G DEB into a scratch folder, then the package's
# files (unpacked with dpkg -x), their owners and modes, and its control
# fields: the libraries' packages dpkg-shlibdeps found, and the run-time
# dependencies added by hand, none of which a library brings already.
#   check_package.sh BUILD_DIR SCRATCH_DIR APP_ID PROGRAM SOURCE_DIR VERSION
set -euo pipefail
build=$1 scratch=$2 app_id=$3 program=$4 source_dir=$5 version=$6
source "$(dirname "$0")/installed_tree.sh"
source "$(dirname "$0")/make_package.sh"

make_package "$build" "$scratch"
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "${program}_${version}_${arch}.deb" ]] ||
  problem "the package file is $(basename "$deb"), not ${program}_${version}_${arch}.deb"

dpkg -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root" "$app_id" "$program" "$source_dir" || true

# Debian ships programs stripped, and every file belongs to root.
if readelf -S "$scratch/root/usr/bin/$program" | grep -q '\.debug_info'; then
  problem "the packaged program still carries debug information"
fi
while read -r mode owner _ _ _ path; do
  [[ "$owner" == root/root ]] || problem "$path belongs to $owner"
  case "$mode" in
    d*) [[ "$mode" == drwxr-xr-x ]] || problem "directory $path has mode $mode" ;;
    *) want=-rw-r--r--
       [[ "$path" == ./usr/bin/* ]] && want=-rwxr-xr-x
       [[ "$mode" == "$want" ]] || problem "$path has mode $mode, not $want" ;;
  esac
done < <(dpkg-deb -c "$deb")

# The control fields, as dpkg-deb -I shows them.
info=$(dpkg-deb -I "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
# True when the comma-separated list $1 names package $2 (with or without a
# version constraint).
names() { tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ *(.*//' | grep -qx -- "$2"; }

[[ $(field Package) == "$program" ]] || problem "Package is \"$(field Package)\""
[[ $(field Version) == "$version" ]] || problem "Version is \"$(field Version)\", not $version"
[[ $(field Architecture) == "$arch" ]] || problem "Architecture is \"$(field Architecture)\", not $arch"
[[ $(field Section) == web ]] || problem "Section is \"$(field Section)\""
[[ $(field Homepage) == https://lumarest.org/ ]] || problem "Homepage is \"$(field Homepage)\""
[[ $(field Maintainer) == *"<"*@*">" ]] || problem "Maintainer \"$(field Maintainer)\" has no address"
[[ -n $(field Description) ]] || problem "the package has no description"

depends=$(field Depends)
# From dpkg-shlibdeps: the libraries the program links. Debian 13 renamed
# some of them with a "t64" ending in its move to a 64-bit time_t
# (libglib2.0-0t64); there either name is the library.
for p in libwebkitgtk-6.0-4 libgtkmm-4.0-0 libglibmm-2.68-1 libgtk-4-1 libglib2.0-0 libstdc++6 libc6 \
         librsvg2-common; do
  names "$depends" "$p" || names "$depends" "${p}t64" || problem "Depends does not name $p: $depends"
done

# What is added by hand (Packaging.cmake, as CPack was given it) names
# nothing that the linked libraries already bring: a dependency of theirs,
# however deep, in Depends, and a dependency or recommendation of theirs in
# Recommends. Those would only pin what the libraries' maintainers decide.
hand_given() { sed -n "s/^set(CPACK_DEBIAN_PACKAGE_$1 \"\(.*\)\")\$/\1/p" "$build/CPackConfig.cmake" | tr ',' '\n' |
                 sed 's/^ *//; s/ *(.*//; /^$/d'; }
package_names() { tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/ *(.*//; /^$/d'; }
by_hand=$(hand_given DEPENDS)
libraries=$(package_names "$depends" | grep -vxF -f <(echo "$by_hand") || true)
# The packages the libraries bring, recommended ones too unless told
# --no-recommends; apt-cache lists each package reached on a line of its own.
closure() {
  # shellcheck disable=SC2086 # one package name a word
  apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances "$@" \
    $libraries 2>/dev/null | grep -v '^ ' | sort -u
}
brought=$(closure --no-recommends)
grep -qx libc6 <<<"$brought" || problem "apt-cache does not know the libraries' dependencies: $libraries"
for p in $by_hand; do
  if grep -qxF "$p" <<<"$brought"; then
    problem "Depends names $p, which a linked library already depends on"
  fi
done
brought_or_recommended=$(closure)
for p in $(hand_given RECOMMENDS); do
  if grep -qxF "$p" <<<"$brought_or_recommended"; then
    problem "Recommends names $p, which a linked library already depends on or recommends"
  fi
done
recommends=$(field Recommends)

# Every dependency resolves against this system's packages: apt would
# install the package as it is (a simulation; nothing is installed).
if ! apt-get install --simulate -q "$deb" >"$scratch/apt.log" 2>&1; then
  problem "apt cannot install the package:"
  cat "$scratch/apt.log" >&2
fi

if [[ $problems -gt 0 ]]; then
  exit 1
fi
echo "$(basename "$deb"): Depends: $depends"
echo "Recommends: $recommends"
