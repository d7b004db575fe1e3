#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what the program costs while it waits: processor time per minute and wake-ups
# per second of a real instance on a private Xvfb, idle; with the working-hours schedule
# on (outside its window, so the schedule only waits for the window to open); and during
# a run with the default 80 s interval (the duration and the hint refreshed once a
# second). Processor time is the kernel's own count in nanoseconds of every thread of
# the process (/proc/PID/schedstat), wake-ups its context switches (voluntary and not).
# Usage: bench/run_idlecost.sh [BUILD_DIR] [SECONDS]   (SECONDS per case, default 60)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-${FENWO_BUILD_DIR:-$here/build}}/src/app/fenwopaint
seconds=${2:-60}
[ -x "$exe" ] || { echo "build fenwopaint first ($exe)" >&2; exit 1; }

n=${FENWO_BENCH_DISPLAY_FROM:-91}
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
root=$(mktemp -d)

# Each thread's nanoseconds on a processor and context switches: "tid ns switches".
snapshot() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null)" \
      "$(awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null)"
  done
}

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
  before=$(snapshot "$pid")
  sleep "$seconds"
  after=$(snapshot "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  # What each thread did meanwhile (one that ended meanwhile is left out, one that began
  # counts from its start).
  awk -v n="$name" -v s="$seconds" '
    NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
    { dns += $2 - ns[$1]; dsw += $3 - sw[$1] }
    END { printf "%-40s %8.2f ms of processor time per minute, %6.2f wake-ups a second\n",
                 n, dns / 1e6 * 60 / s, dsw / s }' <(printf '%s\n' "$before") <(printf '%s\n' "$after")
}

load_before=$(cut -d" " -f1-3 /proc/loadavg)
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

echo "machine load (1, 5, 15 min): before $load_before, after $(cut -d" " -f1-3 /proc/loadavg); $(nproc) processors"
rm -rf "$root"
kill "$xvfb"
wait "$xvfb" 2>/dev/null
