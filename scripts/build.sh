#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into build/ (or $FENWO_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
mkdir -p "${FENWO_BUILD_DIR:-$here/build}"
build=$(cd "${FENWO_BUILD_DIR:-$here/build}" && pwd -P)

# A build folder configured for the clone at another path (the clone was moved, or is
# reached through another path now) makes CMake stop ("CMakeCache.txt directory ... is
# different"): its cache and CMake's own files are dropped and it is configured afresh.
cache=$build/CMakeCache.txt
if [ -f "$cache" ]; then
  cached_value() { sed -n "s/^$1:INTERNAL=//p" "$cache" | head -n 1; }
  if [ "$(cached_value CMAKE_HOME_DIRECTORY)" != "$here" ] ||
     [ "$(cached_value CMAKE_CACHEFILE_DIR)" != "$build" ]; then
    echo "The build folder $build was configured for another path; configuring it afresh." >&2
    rm -rf -- "$cache" "$build/CMakeFiles"
  fi
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=${FENWO_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
# FENWO_JOBS caps the parallel jobs (several builds sharing one machine).
cmake --build "$build" --parallel "${FENWO_JOBS:-$(nproc)}"
