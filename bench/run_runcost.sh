#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a run at an interval of 1 s costs the machine, the program and its X server
# counted together, against the plainest way of moving the pointer once a second: a shell
# loop that starts `xdotool mousemove_relative` every second (the shell, xdotool and the
# X server counted together).
# Each side runs on an X server of its own (Xvfb with openbox), so that the server's time
# belongs to one side; the sides take turns, A B A B. Per round and side: processor time
# over SECONDS after a settling pause, as a share of one processor. Medians, [min..max]
# and the ratio of the medians; the machine's load before and after.
# Usage: bench/run_runcost.sh [BUILD_DIR] [ROUNDS] [SECONDS]   (defaults 5 rounds, 30 s)
# FENWO_RUNCOST_SETTINGS adds lines to the program's settings; FENWO_RUNCOST_GRAPH=1 runs
# the graph mode drawing "Fill Circle" (GraphDemo=1 with WaveShape=0: without a shape the
# graph mode draws nothing).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${FENWO_RUNCOST_GRAPH:-0}" = 1 ]; then
  FENWO_RUNCOST_SETTINGS="GraphDemo=1
WaveShape=0${FENWO_RUNCOST_SETTINGS:+
$FENWO_RUNCOST_SETTINGS}"
fi
exe=${1:-${FENWO_BUILD_DIR:-$here/build}}/src/app/fenwopaint
rounds=${2:-5}
seconds=${3:-30}
[ -x "$exe" ] || { echo "build fenwopaint first ($exe)" >&2; exit 1; }
for tool in Xvfb openbox xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
tick=$(getconf CLK_TCK)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Processor time of a process and of its waited-for children, in ticks.
ticks() { awk '{print $14 + $15 + $16 + $17}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# server_up N: a private Xvfb :N with openbox; prints "XVFB_PID WM_PID".
server_up() {
  local n=$1
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  local x=$!
  for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=":$n" openbox >/dev/null 2>&1 &
  local w=$!
  for _ in $(seq 100); do
    DISPLAY=":$n" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id # 0x' && break
    sleep 0.1
  done
  echo "$x $w"
}

free_display() {
  local n=$1
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  echo "$n"
}

# One side of a round: prints "TOOL_PERCENT SERVER_PERCENT".
program_side() {
  local n pids x w home
  n=$(free_display "${FENWO_BENCH_DISPLAY_FROM:-93}")
  read -r x w < <(server_up "$n")
  home="$root/p$n"
  mkdir -p "$home"/{rt,data,config,home}
  chmod 700 "$home/rt"
  printf '[General]\nInterval=1\nEndTimeSet=0\n%s\n' "${FENWO_RUNCOST_SETTINGS:-}" \
    >"$home/config/Tavlek.conf"
  local env=(env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$n"
             QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=x11 XDG_RUNTIME_DIR="$home/rt"
             XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" HOME="$home/home")
  "${env[@]}" "$exe" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  "${env[@]}" "$exe" --start >/dev/null 2>&1
  sleep 3
  local p0 x0 p1 x1
  p0=$(ticks "$pid"); x0=$(ticks "$x")
  sleep "$seconds"
  p1=$(ticks "$pid"); x1=$(ticks "$x")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
  kill "$w" "$x"; wait "$w" "$x" 2>/dev/null
  rm -rf "$home"
  awk -v a=$((p1 - p0)) -v b=$((x1 - x0)) -v t="$tick" -v s="$seconds" \
    'BEGIN {printf "%.3f %.3f\n", a * 100 / t / s, b * 100 / t / s}'
}

shell_side() {
  local n x w
  n=$(free_display "${FENWO_BENCH_DISPLAY_FROM:-93}")
  read -r x w < <(server_up "$n")
  # Back and forth by one pixel, so the pointer stays where it is.
  DISPLAY=":$n" bash -c 'd=1; while :; do xdotool mousemove_relative -- $d 0; d=$((-d)); sleep 1; done' &
  local pid=$!
  sleep 3
  local p0 x0 p1 x1
  p0=$(ticks "$pid"); x0=$(ticks "$x")
  sleep "$seconds"
  p1=$(ticks "$pid"); x1=$(ticks "$x")
  kill "$pid"; wait "$pid" 2>/dev/null
  kill "$w" "$x"; wait "$w" "$x" 2>/dev/null
  awk -v a=$((p1 - p0)) -v b=$((x1 - x0)) -v t="$tick" -v s="$seconds" \
    'BEGIN {printf "%.3f %.3f\n", a * 100 / t / s, b * 100 / t / s}'
}

echo "A: fenwopaint, a run at interval 1 s${FENWO_RUNCOST_SETTINGS:+ (${FENWO_RUNCOST_SETTINGS//$'\n'/, })}"
echo "B: a shell loop of 'xdotool mousemove_relative', once a second"
echo "$rounds rounds, A B in turn, ${seconds} s measured each; % of one processor"
echo "machine load before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors"
: >"$root/a"; : >"$root/b"
for r in $(seq "$rounds"); do
  read -r ap ax < <(program_side)
  read -r bp bx < <(shell_side)
  echo "$ap $ax" >>"$root/a"; echo "$bp $bx" >>"$root/b"
  printf 'round %d: A program %.3f %% + X server %.3f %% | B shell and xdotool %.3f %% + X server %.3f %%\n' \
    "$r" "$ap" "$ax" "$bp" "$bx"
done
# median [min..max] of column C of file F, with the sum of both columns as C=3
stats() {
  awk -v c="$2" '{v = (c == 3) ? $1 + $2 : $c; print v}' "$1" | sort -g |
    awk '{a[NR] = $1} END {m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2;
         printf "%.3f [%.3f..%.3f]", m, a[1], a[NR]}'
}
median() { stats "$1" "$2" | cut -d' ' -f1; }
for c in 1 2 3; do
  case $c in 1) name="the tool itself";; 2) name="its X server";; 3) name="both";; esac
  printf '%-16s A %s %% | B %s %% | A/B %s\n' "$name:" "$(stats "$root/a" $c)" "$(stats "$root/b" $c)" \
    "$(awk -v a="$(median "$root/a" $c)" -v b="$(median "$root/b" $c)" 'BEGIN {printf (b > 0) ? "%.2fx" : "-", a / b}')"
done
echo "machine load after: $(cut -d' ' -f1-3 /proc/loadavg)"
