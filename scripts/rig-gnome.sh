#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless GNOME compositor (mutter with Xwayland) on a private
# session bus, then stops it. The command sees a GNOME Wayland session:
# XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=GNOME, WAYLAND_DISPLAY (an absolute
# socket path) and DISPLAY/XAUTHORITY of mutter's Xwayland.
#
# Mutter puts its Xwayland on the first free display from :0 and has no option for it,
# so the rig runs in its own mount and network namespace with a private /tmp/.X11-unix
# (the rest of /tmp stays visible: the project and its build may live there): the only
# X socket it sees there is mutter's own. Needs root for the namespaces.
#
# Usage: scripts/rig-gnome.sh COMMAND [ARGS...]
# Exit status: the command's, or 77 when the rig cannot start here (mutter missing, no
# namespaces, mutter not answering), which CTest reports as skipped; under CI=true that
# is a failure (1) with its reason.
set -uo pipefail
self=$(readlink -f "$0")
# shellcheck source=rig-common.sh
. "$(dirname "$self")/rig-common.sh"

case "${1:-}" in
--namespace)
  shift
  mkdir -p -m 1777 /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix 2>/dev/null ||
    rig_cannot_start rig-gnome "no private /tmp/.X11-unix (mount refused)"
  rig_dir=$(mktemp -d /tmp/fenwo-gnome-rig.XXXXXX) ||
    rig_cannot_start rig-gnome "no folder of its own in /tmp"
  mkdir -m 700 "$rig_dir/runtime"
  export XDG_RUNTIME_DIR=$rig_dir/runtime FENWO_RIG_DIR=$rig_dir
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
  dbus-run-session -- "$self" --session "$@"
  rc=$?
  rm -rf "$rig_dir"
  exit $rc
  ;;
--session)
  shift
  mutter --headless --wayland --wayland-display=fenwo-gnome --virtual-monitor 1280x1024 \
    >"$FENWO_RIG_DIR/mutter.log" 2>&1 &
  mutter_pid=$!
  ready=""
  for _ in $(seq 150); do
    xsock=$(ls /tmp/.X11-unix/ 2>/dev/null | grep -m1 '^X[0-9]*$')
    if [ -n "$xsock" ] && [ -S "$XDG_RUNTIME_DIR/fenwo-gnome" ] &&
      gdbus introspect --session --dest org.gnome.Mutter.RemoteDesktop \
        --object-path /org/gnome/Mutter/RemoteDesktop 2>/dev/null |
      grep -q 'CreateSession'; then
      ready=1
      break
    fi
    kill -0 "$mutter_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$ready" ]; then
    kill "$mutter_pid" 2>/dev/null
    why="headless mutter did not start"
    # It takes the first display from :0 whose lock file is free, and gives up after 50.
    locks=$(ls /tmp/.X*-lock 2>/dev/null | wc -l)
    [ "$locks" -ge 50 ] && why="$why ($locks X lock files in /tmp: no display left for its Xwayland)"
    rig_cannot_start rig-gnome "$why" "$FENWO_RIG_DIR/mutter.log"
  fi
  auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/fenwo-gnome" DISPLAY=:${xsock#X}
  [ -n "$auth" ] && export XAUTHORITY="$auth"
  "$@"
  rc=$?
  kill "$mutter_pid" 2>/dev/null
  wait "$mutter_pid" 2>/dev/null
  exit $rc
  ;;
esac

if ! command -v mutter >/dev/null || ! command -v dbus-run-session >/dev/null; then
  rig_cannot_start rig-gnome "mutter or dbus-run-session is not installed"
fi
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --net true 2>/dev/null; then
  rig_cannot_start rig-gnome "no private mount and network namespace here (needs root and unshare)"
fi
exec unshare --mount --net "$self" --namespace "$@"
