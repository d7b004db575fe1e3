#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless sway (a wlroots compositor) with swayidle watching
# it, then stops both. sway refuses to run as root, so the compositor and swayidle run
# as the unprivileged user "nobody" in a runtime folder of their own; the command keeps
# its own user and finds the compositor through an absolute WAYLAND_DISPLAY.
#
# The command sees XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=sway, WAYLAND_DISPLAY
# FENWO_SWAYIDLE_LOG (a file where swayidle writes "idle" after one second without input
# and "resume" at the next input), SWAYSOCK, sway's IPC socket, as sway's own children
# get it, and FENWO_COMPOSITOR_PID, sway's process (a test may end it).
#
# Usage: scripts/rig-sway.sh COMMAND [ARGS...]
# Exit status: the command's, or 77 when the rig cannot start here (1 under CI=true).
set -uo pipefail
# shellcheck source=rig-common.sh
. "$(dirname "$(readlink -f "$0")")/rig-common.sh"

for tool in sway swayidle setpriv; do
  command -v "$tool" >/dev/null || rig_cannot_start rig-sway "$tool is not installed"
done
user=nobody
if [ "$(id -u)" -eq 0 ]; then
  group=$(id -gn "$user" 2>/dev/null) || rig_cannot_start rig-sway "no user $user to run sway as"
  as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups)
else
  as_user=()
fi

rt=$(mktemp -d /tmp/fenwo-sway.XXXXXX)
chmod 700 "$rt"
[ "$(id -u)" -eq 0 ] && chown "$user:$group" "$rt"
cat >"$rt/config" <<'CONF'
xwayland disable
output * resolution 1280x1024
CONF
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$rt"
}
trap cleanup EXIT

env -i PATH=/usr/bin:/bin HOME="$rt" XDG_RUNTIME_DIR="$rt" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
  "${as_user[@]}" sway -c "$rt/config" >"$rt/sway.log" 2>&1 &
pids+=($!)
socket=""
for _ in $(seq 100); do
  socket=$(ls "$rt"/wayland-* 2>/dev/null | grep -v '\.lock$' | head -1)
  [ -n "$socket" ] && [ -S "$socket" ] && break
  socket=""
  sleep 0.1
done
if [ -z "$socket" ]; then
  rig_cannot_start rig-sway "headless sway did not start" "$rt/sway.log"
fi

: >"$rt/idle.log"
[ "$(id -u)" -eq 0 ] && chown "$user:$group" "$rt/idle.log"
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY="$socket" \
  "${as_user[@]}" swayidle -w timeout 1 "echo idle >>$rt/idle.log" \
  resume "echo resume >>$rt/idle.log" >"$rt/swayidle.log" 2>&1 &
pids+=($!)

export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway WAYLAND_DISPLAY="$socket"
export FENWO_SWAYIDLE_LOG="$rt/idle.log"
ipc=$(ls "$rt"/sway-ipc.*.sock 2>/dev/null | head -1)
[ -n "$ipc" ] && export SWAYSOCK="$ipc"
export FENWO_COMPOSITOR_PID=${pids[0]}
unset DISPLAY
"$@"
