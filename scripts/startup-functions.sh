#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes cmake/startup-functions.txt: the functions of the program's own file that run from
# its start to its window shown, by symbol name, from a callgrind profile of one start
# (/DEFAULT, a fresh home folder, a private Xvfb without a window manager). The build links
# them together (cmake/FenwoStartupLayout.cmake); run this again when start-up changes much.
# Needs valgrind, xdotool and Xvfb.
# Usage: scripts/startup-functions.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${FENWO_BUILD_DIR:-$here/build}}" && pwd -P)
exe=$build/src/app/fenwopaint
[ -x "$exe" ] || { echo "build the program first ($exe)" >&2; exit 1; }
for tool in valgrind callgrind_control xdotool Xvfb nm; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
n=${FENWO_PROFILE_DISPLAY:-90}
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
program=""
cleanup() {
  [ -n "$program" ] && kill -9 "$program" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf -- "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

mkdir "$work/home"
env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_CURRENT_DESKTOP \
  DISPLAY=":$n" QT_QPA_PLATFORM=xcb XDG_SESSION_TYPE=x11 HOME="$work/home" \
  XDG_CONFIG_HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CACHE_HOME="$work/home" \
  XDG_STATE_HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.%p" \
  "$exe" /DEFAULT >/dev/null 2>"$work/valgrind.log" &
program=$!
for _ in $(seq 600); do
  DISPLAY=":$n" xdotool search --onlyvisible --pid "$program" >/dev/null 2>&1 && break
  sleep 0.05
done
# What runs once the window is mapped (its first paint) belongs to start-up as well.
sleep 0.3
callgrind_control -d shown "$program" >/dev/null 2>&1
for _ in $(seq 100); do [ -s "$work/cg.$program.1" ] && break; sleep 0.05; done
[ -s "$work/cg.$program.1" ] || { echo "no profile written; see $work/valgrind.log" >&2; exit 1; }

# The functions with a cost in the program's own file. Callgrind names an object or a
# function once as "(id) name" and then by "(id)" alone, in any of its kinds of line.
awk -v exe="$exe" '
  function ref(line, table,   id) {
    if (match(line, /^\([0-9]+\)/)) {
      id = substr(line, 2, RLENGTH - 2)
      if (length(line) > RLENGTH) table[id] = substr(line, RLENGTH + 2)
      return table[id]
    }
    return line
  }
  /^ob=/  { ob = ref(substr($0, 4), objects); next }
  /^cob=/ { ref(substr($0, 5), objects); next }
  /^cfn=/ { ref(substr($0, 5), functions); next }
  /^fn=/  { name = ref(substr($0, 4), functions); if (ob == exe) ran[name] = 1; next }
  END { for (name in ran) print name }
' "$work/cg.$program.1" | sort > "$work/ran"

# A constructor or destructor has two names for one body (C1/C2, D1/D2), and the section
# is named after one of them: every name of the address goes in.
nm --defined-only "$exe" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' > "$work/symbols"
awk 'NR == FNR { ran[$1] = 1; next }
     { names[$1] = names[$1] " " $2; if ($2 in ran) hit[$1] = 1 }
     END { for (a in hit) { n = split(names[a], list, " "); for (i = 1; i <= n; i++) print list[i] } }' \
  "$work/ran" "$work/symbols" | sort -u > "$work/names"

out=$here/cmake/startup-functions.txt
{
  echo "# The program's functions that run from its start to its window shown, by symbol"
  echo "# name: written by scripts/startup-functions.sh, read by cmake/FenwoStartupLayout.cmake."
  cat "$work/names"
} > "$out"
echo "$(wc -l < "$work/names") functions written to $out"
