#!/usr/bin/env bash
# Runs a command inside a headless GNOME compositor (mutter with Xwayland) on a private
# session bus, then stops it. The command sees a GNOME Wayland session:
# XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=GNOME, WAYLAND_DISPLAY (an absolute
# socket path) and DISPLAY/XAUTHORITY of mutter's Xwayland.
#
# Mutter puts its Xwayland on the first free display from :0 and has no option for it,
# so the rig runs in its own mount and network namespace with a private /tmp: it meets
# no other X server there and leaves nothing behind. Needs root for the namespaces.
#
# Usage: scripts/rig-gnome.sh COMMAND [ARGS...]
# Exit status: the command's, or 77 when the rig cannot start here (mutter missing, no
# namespaces, mutter not answering), which CTest reports as skipped.
set -uo pipefail
self=$(readlink -f "$0")

case "${1:-}" in
--namespace)
  shift
  mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 77
  mkdir -m 1777 /tmp/.X11-unix
  mkdir -m 700 /tmp/runtime
  export XDG_RUNTIME_DIR=/tmp/runtime
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS
  exec dbus-run-session -- "$self" --session "$@"
  ;;
--session)
  shift
  mutter --headless --wayland --wayland-display=fenwo-gnome --virtual-monitor 1280x1024 \
    >/tmp/mutter.log 2>&1 &
  mutter_pid=$!
  ready=""
  for _ in $(seq 150); do
    if [ -S /tmp/.X11-unix/X0 ] && [ -S "$XDG_RUNTIME_DIR/fenwo-gnome" ] &&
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
    echo "rig-gnome: headless mutter did not start; its log:" >&2
    tail -20 /tmp/mutter.log >&2
    kill "$mutter_pid" 2>/dev/null
    exit 77
  fi
  auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/fenwo-gnome" DISPLAY=:0
  [ -n "$auth" ] && export XAUTHORITY="$auth"
  "$@"
  rc=$?
  kill "$mutter_pid" 2>/dev/null
  wait "$mutter_pid" 2>/dev/null
  exit $rc
  ;;
esac

if ! command -v mutter >/dev/null || ! command -v dbus-run-session >/dev/null; then
  echo "rig-gnome: mutter or dbus-run-session is not installed" >&2
  exit 77
fi
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --net true 2>/dev/null; then
  echo "rig-gnome: cannot make a private mount and network namespace here (needs root)" >&2
  exit 77
fi
exec unshare --mount --net "$self" --namespace "$@"
