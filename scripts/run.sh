#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up the machine, builds, and starts Fenwo Paint. Arguments go to the program
# (for example /DEFAULT or /DIAG).
#
# Fenwo Paint moves the real pointer of a desktop session, X11 or Wayland. Without one
# (neither DISPLAY nor WAYLAND_DISPLAY) it stops with a message, unless FENWO_XVFB=1 is
# set: then it starts a virtual X server with a window manager and runs there (useful for
# a look with screenshots, e.g. `xwd -root -display :77`).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Say at once when there is nowhere to show the window, before installing and building.
virtual=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ "${FENWO_XVFB:-0}" != "1" ]; then
    echo "Fenwo Paint needs a desktop session (X11 or Wayland): neither DISPLAY nor" \
      "WAYLAND_DISPLAY is set." >&2
    echo "Run it from your desktop, or set FENWO_XVFB=1 to run it on a virtual X server." >&2
    exit 1
  fi
  virtual=1
  # The display number, written as 77 or as :77.
  display_number=${FENWO_XVFB_DISPLAY:-77}
  display_number=${display_number#:}
  case $display_number in
    '' | *[!0-9]*)
      echo "FENWO_XVFB_DISPLAY is a display number such as 77 or :77, not '${FENWO_XVFB_DISPLAY}'." >&2
      exit 2
      ;;
  esac
fi

if [ "$virtual" = 1 ]; then
  "$here/scripts/install-deps.sh" run virtual
else
  "$here/scripts/install-deps.sh" run
fi
"$here/scripts/build.sh" -DFENWO_BUILD_TESTS=OFF -DFENWO_BUILD_BENCH=OFF
exe=${FENWO_BUILD_DIR:-$here/build}/src/app/fenwopaint

if [ "$virtual" = 1 ]; then
  # shellcheck source=window-manager.sh
  . "$here/scripts/window-manager.sh"
  export DISPLAY=:$display_number
  runtime=""
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    # One of its own (owner-only, a fresh name) for the virtual server: an instance there
    # is not the one of another session. Removed when the virtual server ends.
    runtime=$(mktemp -d /tmp/fenwo-runtime-XXXXXXXX)
    export XDG_RUNTIME_DIR=$runtime
  fi
  wm_pid=""
  xvfb_pid=""
  # Each step whatever the one before did (set -e would stop at a window manager that
  # has already gone and leave the server running).
  end_virtual() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -n "$runtime" ]; then rm -rf -- "$runtime"; fi
  }
  trap end_virtual EXIT
  # -noreset: the server would otherwise reset when xdpyinfo below leaves, and refuse a
  # window manager connecting during the reset.
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! kill -0 "$xvfb_pid" 2>/dev/null || ! xdpyinfo >/dev/null 2>&1; then
    echo "The virtual X server did not start on $DISPLAY (is the display number taken?" \
      "Set FENWO_XVFB_DISPLAY to another one)." >&2
    exit 1
  fi
  start_window_manager "The window manager did not start on $DISPLAY." || exit 1
  echo "Running on the virtual X server $DISPLAY" >&2
fi
exec_status=0
"$exe" "$@" || exec_status=$?
exit $exec_status
