#!/usr/bin/env bash
# Runs a command in a freshly made, minimal Debian root, the way a new user's
# machine would run it:
#   scripts/test-in-fresh-root.sh bookworm|trixie [COMMAND...]
# COMMAND (default scripts/test.sh) runs as root in a clean clone of HEAD at
# /lumarest, so the project's own scripts must install every package it
# needs. The minimal root (mmdebstrap's "apt" variant, from deb.debian.org)
# is made once and kept as a tarball in .cache/roots/; every run unpacks a
# new copy of it and deletes that copy afterwards. Downloaded packages are
# kept in .cache/roots/SUITE-debs between runs; apt checks each one.
# The root is made a mount point of its own in a private mount namespace,
# with /proc, /sys, /dev, a tmpfs /tmp and the host's resolv.conf, and
# becomes that namespace's root (pivot_root, not chroot: the kernel lets no
# process in a chroot make a user namespace, which WebKit's sandbox needs
# when it runs as an ordinary user). CI passes through when set. Needs root,
# and installs mmdebstrap where it is missing; the exit code is COMMAND's.
set -euo pipefail
suite=${1:-}
case "$suite" in
  bookworm|trixie) shift ;;
  *) echo "usage: $0 bookworm|trixie [COMMAND...]" >&2; exit 2 ;;
esac
[[ $# -gt 0 ]] || set -- scripts/test.sh
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
if ! command -v mmdebstrap >/dev/null; then
  echo "Installing mmdebstrap, which makes the fresh root"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q mmdebstrap ||
    { $sudo apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q mmdebstrap; }
fi
cache=$repo/.cache/roots
mkdir -p "$cache/$suite-debs/partial"

pristine=$cache/$suite.tar
make_pristine() {
  local mirror=http://deb.debian.org/debian part
  part=$(mktemp "$cache/$suite.XXXXXX.tar")
  mmdebstrap --variant=apt --format=tar --components=main "$suite" "$part" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" \
    "deb http://deb.debian.org/debian-security $suite-security main"
  mv "$part" "$pristine"
}
# One run at a time makes the root; the others wait for it.
exec 9>"$cache/$suite.lock"
flock 9
[[ -f $pristine ]] || make_pristine
exec 9>&-

root=$(mktemp -d "$cache/$suite-run.XXXXXX")
# The mounts below live only in the namespace of the unshare process, so by
# the time this runs they are gone; --one-file-system guards the host anyway.
trap 'rm -rf --one-file-system "$root"' EXIT
tar -C "$root" -xf "$pristine"
git clone -q --no-hardlinks --no-checkout "$repo" "$root/lumarest"
git -C "$root/lumarest" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
touch "$root/etc/resolv.conf"

# The command goes in as arguments, never through a shell string. A stop
# of this script is passed on to the command (unshare, bash and env each
# become the next).
rc=0
unshare --mount --propagation private -- bash -euo pipefail -c '
  root=$1 debs=$2; shift 2
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind /etc/resolv.conf "$root/etc/resolv.conf"
  mount --bind "$debs" "$root/var/cache/apt/archives"
  # The host is let go of with its own umount (the root may have none).
  umount=$(command -v umount)
  cd "$root"
  mkdir -p .host
  pivot_root . .host
  "/.host$umount" -l /.host
  rmdir /.host
  exec /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} \
    sh -c "cd /lumarest && exec \"\$@\"" sh "$@"
' bash "$root" "$cache/$suite-debs" "$@" &
namespace=$!
trap 'kill -TERM "$namespace" 2>/dev/null' INT TERM
wait "$namespace" || rc=$?
wait "$namespace" 2>/dev/null || true
exit $rc
