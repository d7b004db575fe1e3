#!/usr/bin/env bash
# Installs what Fenwo Paint needs to build, run and test on Debian 12 (run as root, or
# with sudo available). Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libgl-dev
  qt6-charts-dev libqt6opengl6-dev
  libx11-dev libxtst-dev libxss-dev
  xvfb xauth openbox x11-utils xdotool xclip trayer dbus
  desktop-file-utils sqlite3
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils fonts-liberation2 fonts-dejavu-core
  libwayland-dev plasma-wayland-protocols wayland-protocols qt6-base-private-dev qt6-wayland dbus-daemon libglib2.0-bin
  mutter xwayland sway swayidle kwin-wayland
)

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
