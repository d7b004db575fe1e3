#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the per-point cost of every pointer back end that runs on this machine, in one
# run: XTest on a private Xvfb, mutter's RemoteDesktop in the headless GNOME rig and the
# wlroots virtual pointer in the headless sway rig. A rig that cannot start here prints
# its reason instead.
# Usage: bench/run_pointerbackends.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-${FENWO_BUILD_DIR:-$here/build}}/bench/bench_pointerbackends
[ -x "$bench" ] || { echo "build bench_pointerbackends first ($bench)" >&2; exit 1; }

n=90
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 DISPLAY=":$n" FENWO_POINTER=xtest "$bench"
kill "$xvfb"
wait "$xvfb" 2>/dev/null

FENWO_POINTER=mutter bash "$here/scripts/rig-gnome.sh" "$bench" ||
  echo "GNOME (mutter): the rig did not start here"
FENWO_POINTER=wlr bash "$here/scripts/rig-sway.sh" "$bench" ||
  echo "wlroots (sway): the rig did not start here"
