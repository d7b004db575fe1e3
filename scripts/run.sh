#!/usr/bin/env bash
# Sets up the machine, builds, and starts Fenwo Paint. Arguments go to the program
# (for example /DEFAULT or /DIAG).
#
# Fenwo Paint moves the real pointer of an X11 desktop (XWayland works too), so it needs
# a desktop session. Without DISPLAY it stops with a message, unless FENWO_XVFB=1 is set:
# then it starts a virtual X server with a window manager and runs there (useful for a
# look with screenshots, e.g. `xwd -root -display :77`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" -DFENWO_BUILD_TESTS=OFF -DFENWO_BUILD_BENCH=OFF
exe=${FENWO_BUILD_DIR:-$here/build}/src/app/fenwopaint

if [ -z "${DISPLAY:-}" ]; then
  if [ "${FENWO_XVFB:-0}" != "1" ]; then
    echo "Fenwo Paint needs a desktop session (X11 or XWayland): DISPLAY is not set." >&2
    echo "Run it from your desktop, or set FENWO_XVFB=1 to run it on a virtual X server." >&2
    exit 1
  fi
  export DISPLAY=:${FENWO_XVFB_DISPLAY:-77}
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=/tmp/fenwo-runtime-$(id -u)
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  fi
  wm_pid=""
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  echo "Running on the virtual X server $DISPLAY" >&2
fi
exec_status=0
"$exe" "$@" || exec_status=$?
exit $exec_status
