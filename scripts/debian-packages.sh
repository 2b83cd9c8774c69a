#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# where they are missing, on Debian 12 (bookworm) and Debian 13 (trixie),
# down to a minimal root. Uses sudo when not run as root. Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  libgtkmm-4.0-dev libwebkitgtk-6.0-dev libsoup-3.0-dev
  libgtest-dev libgmock-dev
  # the resource bundle's SVG files are stripped of blanks with xmllint
  libxml2-utils
  # the translations: xgettext makes the template, msgfmt the catalogues
  # and the translated desktop entry and metainfo
  gettext
  # the check of the engine's cookie file before the engine opens it (SQLite
  # is the engine's own dependency; the headers are for the program)
  libsqlite3-dev
  # run: TLS for the network stack, the SVG loader for the icons (and, at
  # build time, the toolbar pictures), WebKit's sandbox, a font, and media
  # playback in pages
  glib-networking librsvg2-common bubblewrap xdg-dbus-proxy fonts-dejavu-core
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # tests: a headless display, a session bus, real input events, the
  # openssl command for a throwaway self-signed certificate, and mount for
  # the read-only disk of a store test (a minimal root has no mount)
  xvfb xauth dbus-daemon dbus-bin xdotool openssl mount
  # tests: the C library's locale sources, from which the build makes the
  # German locale of the translation test
  locales
  # tests: a headless Wayland compositor (weston's headless backend) for the
  # tests on Wayland, and a compositing window manager under Xvfb (xfwm4,
  # its compositor on) for the window's size on a composited X desktop
  weston xfwm4
  # tests: the accessibility bus, and the library its reader is built on
  at-spi2-core libatspi2.0-dev
  # the start-up benchmark (bench/run.sh): its driver is a Python script;
  # strace for its timeline (--timeline --strace); the typing benchmark
  # (bench/typing.sh) sends its keys through XTest
  python3 strace libxtst-dev
  # installing and packaging, and their tests: the validators of the desktop
  # file, the metainfo and the manual page, the Debian package tools
  # (dpkg-shlibdeps for the dependencies, readelf to see the program is
  # stripped, and the file program, which CPack's Debian generator runs),
  # xprop to read the running window's class, and lintian, the check a
  # Debian package must pass
  desktop-file-utils appstream groff-base man-db dpkg-dev binutils file x11-utils lintian
  # the screenshots (scripts/screenshot.sh): ImageMagick's import
  imagemagick
)
# The fuzzers (scripts/fuzz.sh): clang and its libFuzzer run-time library,
# which is named after the release's clang version.
if [[ "${LUMAREST_WITH_CLANG:-0}" == 1 ]]; then
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  case "$release" in
    bookworm) packages+=(clang libclang-rt-14-dev) ;;
    trixie) packages+=(clang libclang-rt-19-dev) ;;
    *) echo "No clang run-time library is known for Debian release '$release'" >&2; exit 1 ;;
  esac
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
