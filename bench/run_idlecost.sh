#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what the program costs while it waits: processor time per minute of a real
# instance on a private Xvfb, idle; with the working-hours schedule on (outside its
# window, so the schedule only looks at the clock once a second); and during a run with
# the default 80 s interval (the duration and the hint refreshed once a second).
# Usage: bench/run_idlecost.sh [BUILD_DIR] [SECONDS]   (SECONDS per case, default 60)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-${FENWO_BUILD_DIR:-$here/build}}/src/app/fenwopaint
seconds=${2:-60}
[ -x "$exe" ] || { echo "build fenwopaint first ($exe)" >&2; exit 1; }

n=91
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
root=$(mktemp -d)
tick=$(getconf CLK_TCK)

cpu_ms() { awk -v t="$tick" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/stat"; }

# measure NAME SETTINGS [COMMAND]: one instance with these settings, measured after a
# settling pause, then ended by a termination signal.
measure() {
  local name=$1 settings=$2 command=${3:-}
  local home="$root/$name"
  mkdir -p "$home"/{rt,data,config,home}
  chmod 700 "$home/rt"
  printf '[General]\n%s\n' "$settings" >"$home/config/Tavlek.conf"
  local env=(env DISPLAY=":$n" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$home/rt"
             XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" HOME="$home/home")
  "${env[@]}" "$exe" >/dev/null 2>&1 &
  local pid=$!
  sleep 5
  [ -n "$command" ] && "${env[@]}" "$exe" "$command" >/dev/null 2>&1
  sleep 2
  local before after
  before=$(cpu_ms "$pid")
  sleep "$seconds"
  after=$(cpu_ms "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  printf '%-40s %6d ms of processor time per minute\n' "$name" \
    $(( (after - before) * 60 / seconds ))
}

now=$(date +%H)
later=$(( (10#$now + 2) % 24 ))
[ "$later" -lt 2 ] && later=3 # a window that neither crosses midnight nor holds now
measure "idle" "EndTimeSet=0"
measure "idle, schedule on (outside its window)" \
  "EndTimeSet=0
ScheduleOn=1
ScheduleDays=1111111
ScheduleFrom=$(printf %02d "$later"):00
ScheduleTo=$(printf %02d "$later"):30"
measure "run on, interval 80 s" "EndTimeSet=0
Interval=80" --start

rm -rf "$root"
kill "$xvfb"
wait "$xvfb" 2>/dev/null
