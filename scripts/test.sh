#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine, builds with warnings as errors, and runs every test under CTest.
# Widget tests render offscreen; tests that need a real X server get a private Xvfb with
# a window manager, which this script starts and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" test
build=${FENWO_BUILD_DIR:-$here/build}
FENWO_BUILD_DIR=$build "$here/scripts/build.sh" -DFENWO_WERROR=ON -DFENWO_BUILD_TESTS=ON

# The tests choose their desktop themselves (Xvfb here, headless compositors in the rig
# scripts), whatever session this script was started from.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP FENWO_POINTER

# A display number nobody else uses (from FENWO_TEST_DISPLAY up, 90 by default).
n=${FENWO_TEST_DISPLAY:-90}
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
export DISPLAY=:$n
# -noreset: without it the server resets when its last client leaves (xdpyinfo below), and
# a client connecting during that reset is refused.
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $DISPLAY" >&2; exit 1; }
# The window tests need windows managed from their first map.
# shellcheck source=window-manager.sh
. "$here/scripts/window-manager.sh"
start_window_manager "openbox did not start on $DISPLAY" || exit 1

cd "$build"
status=0
ctest --output-on-failure --timeout 300 -j "${FENWO_JOBS:-$(nproc)}" "$@" || status=$?

# The Windows build and its tests under Wine, on the same X server: a CTest run of its
# own. FENWO_SKIP_WINDOWS=1 leaves it out.
if [ "${FENWO_SKIP_WINDOWS:-0}" != 1 ]; then
  echo
  echo "=== The Windows build (MinGW-w64), its tests under Wine"
  wbuild=${FENWO_WINDOWS_BUILD_DIR:-$here/build-windows}
  FENWO_WINDOWS_BUILD_DIR=$wbuild "$here/scripts/build-windows.sh" \
    -DFENWO_WERROR=ON -DFENWO_BUILD_TESTS=ON
  # One Wine prefix for the whole run, made by its first test, removed at the end.
  FENWO_WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/fenwo-wine.XXXXXX")
  export FENWO_WINEPREFIX
  trap 'cleanup; rm -rf -- "$FENWO_WINEPREFIX"' EXIT
  wine_status=0
  (cd "$wbuild" && ctest -L wine --output-on-failure --timeout 300 \
    -j "${FENWO_JOBS:-$(nproc)}" "$@") || wine_status=$?
  WINEPREFIX=$FENWO_WINEPREFIX wineserver -k 2>/dev/null || true
  if [ "$wine_status" -eq 0 ]; then
    echo "=== Windows tests under Wine: passed"
  else
    echo "=== Windows tests under Wine: FAILED (ctest status $wine_status)"
    [ "$status" -ne 0 ] || status=$wine_status
  fi
fi
exit "$status"
