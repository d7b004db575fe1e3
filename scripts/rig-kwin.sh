#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless KWin (KDE Plasma's compositor, virtual back end) on a
# private session bus, with swayidle watching its idle time, then stops them.
#
# KWin offers its fake-input protocol only to a program whose desktop entry, found by
# the absolute path in Exec, carries X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input:
# the rig writes such an entry for COMMAND, as the program's own launcher entry does.
# The installed kwin_wayland carries a file capability that some machines refuse to
# execute ("Operation not permitted"); a plain copy of it runs.
#
# The command sees XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=KDE, WAYLAND_DISPLAY (an
# absolute path) and FENWO_SWAYIDLE_LOG as in rig-sway.sh.
#
# Usage: scripts/rig-kwin.sh COMMAND [ARGS...]   (COMMAND with its absolute path)
# Exit status: the command's, or 77 when the rig cannot start here (1 under CI=true).
set -uo pipefail
self=$(readlink -f "$0")
# shellcheck source=rig-common.sh
. "$(dirname "$self")/rig-common.sh"

for tool in kwin_wayland swayidle dbus-run-session; do
  command -v "$tool" >/dev/null || rig_cannot_start rig-kwin "$tool is not installed"
done

if [ "${1:-}" = "--session" ]; then
  shift
  rt=$XDG_RUNTIME_DIR
  "$rt/kwin_wayland" --virtual --socket fenwo-kwin --width 1280 --height 1024 \
    --no-lockscreen >"$rt/kwin.log" 2>&1 &
  kwin=$!
  for _ in $(seq 150); do
    [ -S "$rt/fenwo-kwin" ] && break
    kill -0 "$kwin" 2>/dev/null || break
    sleep 0.2
  done
  if [ ! -S "$rt/fenwo-kwin" ]; then
    kill "$kwin" 2>/dev/null
    rig_cannot_start rig-kwin "headless KWin did not start" "$rt/kwin.log"
  fi
  export WAYLAND_DISPLAY="$rt/fenwo-kwin" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
  export FENWO_SWAYIDLE_LOG="$rt/idle.log"
  : >"$FENWO_SWAYIDLE_LOG"
  swayidle -w timeout 1 "echo idle >>$FENWO_SWAYIDLE_LOG" \
    resume "echo resume >>$FENWO_SWAYIDLE_LOG" >"$rt/swayidle.log" 2>&1 &
  idle=$!
  "$@"
  rc=$?
  kill "$idle" "$kwin" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$kwin" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$kwin" 2>/dev/null
  wait 2>/dev/null
  exit $rc
fi

rt=$(mktemp -d /tmp/fenwo-kwin.XXXXXX)
chmod 700 "$rt"
trap 'rm -rf "$rt"' EXIT
cp "$(command -v kwin_wayland)" "$rt/kwin_wayland"
mkdir -p "$rt/data/applications"
cat >"$rt/data/applications/fenwo-rig.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Fenwo Paint test
Exec=$(readlink -f "$1")
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
ENTRY
export XDG_RUNTIME_DIR="$rt" XDG_DATA_HOME="$rt/data" XDG_CONFIG_HOME="$rt/config"
export XDG_CACHE_HOME="$rt/cache" HOME="$rt"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- "$self" --session "$@"
