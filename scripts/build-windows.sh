#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Fenwo Paint for Windows x86_64 on Debian 12: installs the cross compiler and the
# tools with apt-get, takes the Qt kit for MinGW-w64 from the cache folder
# (${XDG_CACHE_HOME:-~/.cache}/fenwopaint/qt-mingw), which it fills first: from the kit
# beside the clone (../shared/windows/qt6.4.2-mingw64-kit.tar.xz, when its SHA-256 is
# the one written beside it) or else by building the kit from Debian's source packages
# (scripts/make-qt-mingw.sh, once), then cross-builds into build-windows/ (or
# $FENWO_WINDOWS_BUILD_DIR) and makes the installer and the portable zip there.
# Extra arguments go to cmake.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
"$here/scripts/install-deps.sh" windows

cache=${XDG_CACHE_HOME:-$HOME/.cache}
cache=${cache:-$HOME/.cache}/fenwopaint
kit=$cache/qt-mingw
stamp=$kit/.fenwo-kit
shared=${FENWO_SHARED_WINDOWS:-$here/../shared/windows}
tarball=$shared/qt6.4.2-mingw64-kit.tar.xz
mkdir -p "$cache"

# Two builds at once make the kit once: the second waits for the first.
exec 8>"$cache/qt-mingw.lock"
flock 8
if [ ! -f "$stamp" ]; then
  made=""
  if [ -f "$tarball" ] && [ -f "$tarball.sha256" ]; then
    expected=$(awk '{ print $1; exit }' "$tarball.sha256")
    actual=$(sha256sum "$tarball" | awk '{ print $1 }')
    if [ -n "$expected" ] && [ "$actual" = "$expected" ]; then
      echo "Unpacking the Qt kit for MinGW-w64 from $tarball into $cache"
      rm -rf -- "$kit" "$cache/qt-mingw.unpack"
      mkdir -p "$cache/qt-mingw.unpack"
      tar -xJf "$tarball" -C "$cache/qt-mingw.unpack"
      mv "$cache/qt-mingw.unpack/qt-mingw" "$kit"
      rm -rf -- "$cache/qt-mingw.unpack"
      echo "unpacked from $tarball, sha256 $actual" > "$stamp"
      made=yes
    else
      echo "$tarball does not have the SHA-256 written beside it: not used" >&2
    fi
  fi
  if [ -z "$made" ]; then
    echo "Building the Qt kit for MinGW-w64 from Debian's source packages into $cache (about 10 minutes)"
    bash "$here/scripts/make-qt-mingw.sh" "$cache"
  fi
fi
exec 8>&-

build=${FENWO_WINDOWS_BUILD_DIR:-$here/build-windows}
FENWO_BUILD_DIR=$build FENWO_BUILD_TYPE=${FENWO_BUILD_TYPE:-Release} "$here/scripts/build.sh" \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DFENWO_QT_MINGW="$kit" \
  -DFENWO_BUILD_BENCH=OFF "$@"
cmake --build "$build" --target windows-packages
echo "Made $(ls "$build"/FenwoPaint-*-setup.exe) and $(ls "$build"/FenwoPaint-*-win64.zip)"
