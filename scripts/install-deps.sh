#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Fenwo Paint needs on Debian 12 (run as root, or with sudo available).
# Safe to run again: apt-get skips what is already there.
#
#   install-deps.sh run [virtual]   building and running (scripts/run.sh); with "virtual",
#                                   the virtual X server of FENWO_XVFB=1 as well
#   install-deps.sh package         building, and the tools that make the Debian package
#                                   (scripts/package.sh)
#   install-deps.sh test            all of these, and what the tests need besides
#                                   (scripts/test.sh; the default)
#   install-deps.sh windows         the cross build for Windows, its installer, and Wine to
#                                   run it (scripts/build-windows.sh)
set -euo pipefail

# Building and running.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libgl-dev
  libx11-dev libxtst-dev libxss-dev
  fonts-liberation2 fonts-dejavu-core
  libwayland-dev plasma-wayland-protocols wayland-protocols qt6-base-private-dev qt6-wayland
)

# A virtual X server with a window manager (run.sh with FENWO_XVFB=1, and the tests).
virtual_packages=(
  xvfb xauth openbox x11-utils
)

# Making the Debian package (cpack: dpkg-shlibdeps, file).
package_packages=(
  dpkg-dev file
)

# The tests' extras: X tools, buses, headless compositors, the validators of the installed
# files, and the Debian package tools.
test_packages=(
  xdotool xclip trayer dbus dbus-daemon libglib2.0-bin xprintidle xinput xscreensaver
  desktop-file-utils sqlite3
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  mutter xwayland sway swayidle grim kwin-wayland
  appstream mandoc man-db librsvg2-bin
  qt6ct
)

# The Windows build: MinGW-w64, the host's Qt tools (moc, rcc, uic of the kit's version),
# the installer and zip makers, the icon's rendering, and Wine to run what is built.
# What scripts/make-qt-mingw.sh needs to build the Qt kit itself it installs itself.
windows_packages=(
  cmake make pkg-config g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  qt6-base-dev qt6-base-dev-tools
  nsis zip unzip librsvg2-bin xz-utils wine wine64
)

packages=()
case "${1:-test}" in
  run)
    packages=("${run_packages[@]}")
    [ "${2:-}" = virtual ] && packages+=("${virtual_packages[@]}")
    ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${virtual_packages[@]}" "${package_packages[@]}"
      "${test_packages[@]}")
    ;;
  windows) packages=("${windows_packages[@]}") ;;
  *)
    echo "usage: $0 run [virtual] | package | test | windows" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
