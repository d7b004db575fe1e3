#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory and idle cost of the program against a bare Qt window of its size (and
# then against one that shows text as well), in turn, on a private Xvfb without a window
# manager (so the probe sees each window mapped).
# Usage: bench/run_startup.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${FENWO_BUILD_DIR:-$here/build}}
runs=${2:-9}
idle=${3:-0}
for exe in "$build/bench/startup_probe" "$build/bench/bare_window" "$build/src/app/fenwopaint"; do
  [ -x "$exe" ] || { echo "build $(basename "$exe") first ($exe)" >&2; exit 1; }
done

n=${FENWO_BENCH_DISPLAY_FROM:-90}
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE=x11 DISPLAY=":$n" \
  QT_QPA_PLATFORM=xcb "$build/bench/startup_probe" --runs "$runs" --idle "$idle" \
  "$build/src/app/fenwopaint /DEFAULT" "$build/bench/bare_window"
# The same against a bare window that shows text too (a menu bar and a caption in the
# program's face), which pays for the font database as the program does.
env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE=x11 DISPLAY=":$n" \
  QT_QPA_PLATFORM=xcb "$build/bench/startup_probe" --runs "$runs" --idle "$idle" \
  "$build/src/app/fenwopaint /DEFAULT" "$build/bench/bare_window --text"
kill "$xvfb"
wait "$xvfb" 2>/dev/null
