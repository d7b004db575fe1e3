# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: starts openbox on $DISPLAY and waits until it manages
# windows, for a window mapped before that may never be shown. An openbox that leaves at
# once is started once more (it was once seen to leave at start on a loaded machine).
# Sets wm_pid. When it does not come up: says $1 and the last lines openbox printed on
# stderr, and returns 1.

wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id # 0x'
}

start_window_manager() {
  local log try
  log=$(mktemp /tmp/fenwo-wm-XXXXXXXX.log)
  for try in 1 2; do
    openbox >>"$log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 300); do
      wm_ready && break
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    if wm_ready || kill -0 "$wm_pid" 2>/dev/null; then break; fi
  done
  if ! wm_ready; then
    echo "$1" >&2
    if [ -s "$log" ]; then tail -n 5 "$log" >&2; fi
    rm -f -- "$log"
    return 1
  fi
  rm -f -- "$log"
}
