# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the headless compositor rigs (rig-gnome.sh, rig-kwin.sh, rig-sway.sh).

# rig_cannot_start NAME REASON [LOG]: the rig cannot start here. Outside CI the tests are
# skipped (exit status 77, which CTest reports as skipped) and one line says why; under
# CI=true a rig that cannot start is a failure, told with its reason and the compositor's
# last words.
rig_cannot_start() {
  local name=$1 reason=$2 log=${3:-}
  if [ "${CI:-}" = true ]; then
    echo "$name: FAILED: the rig cannot start under CI: $reason" >&2
    [ -n "$log" ] && [ -f "$log" ] && tail -20 "$log" >&2
    exit 1
  fi
  echo "$name: skipped: $reason" >&2
  exit 77
}
