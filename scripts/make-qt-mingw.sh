#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Qt 6.4.2 kit for Windows x86_64 (MinGW-w64) that the Windows build uses, from
# Debian 12's own source packages (qt6-base 6.4.2+dfsg-10, and sqlite3 3.40.1 for the
# SQLite driver, whose bundled copy Debian's source drops). About 10 minutes on 10 cores.
#
#   make-qt-mingw.sh CACHE      the kit goes to CACHE/qt-mingw (marked whole by its file
#                               .fenwo-kit, written last); the sources and the build folder
#                               to CACHE/qt-mingw-work, removed when it is done
#
# The kit: QtCore, Gui, Widgets, Network, Sql with the SQLite driver, Test, Xml, the windows
# platform plug-in and the image plug-ins. The host tools (moc, rcc, uic) are Debian's own
# Qt of the same version (QT_HOST_PATH=/usr). Not in it: Qt Charts (its source package
# cannot be had from every mirror), OpenGL, D-Bus, tablet events (Debian drops wintab).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 CACHE-FOLDER" >&2; exit 2; }
cache=$(mkdir -p "$1" && cd "$1" && pwd -P)
kit=$cache/qt-mingw
work=$cache/qt-mingw-work
qt_version=6.4.2+dfsg-10
sqlite_version=3.40.1-2+deb12u2

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends g++-mingw-w64-x86-64-posix ninja-build cmake \
  tcl qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils debian-archive-keyring >/dev/null

# A half-made kit from an earlier try is made again from the start.
rm -rf -- "$work" "$kit"
mkdir -p "$work/lists"
cd "$work"
# Debian's source packages, through a source list of this folder's own (the machine's own
# lists and its sources.list are left as they are). apt checks the signatures.
cat > src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
apt_src=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work"
  -o Dir::State::Lists="$work/lists")
apt-get "${apt_src[@]}" update >/dev/null
apt-get "${apt_src[@]}" source --download-only "qt6-base=$qt_version" "sqlite3=$sqlite_version" >/dev/null
# The .dsc files name the tarballs' checksums, which apt checked when it fetched them.
tar xJf qt6-base_6.4.2+dfsg.orig.tar.xz
tar xJf sqlite3_3.40.1.orig.tar.xz
(cd sqlite3-3.40.1 && ./configure >/dev/null && make sqlite3.c >/dev/null)
mkdir -p qtbase-everywhere-src-6.4.2/src/3rdparty/sqlite
cp sqlite3-3.40.1/sqlite3.c sqlite3-3.40.1/sqlite3.h qtbase-everywhere-src-6.4.2/src/3rdparty/sqlite/

cat > mingw.cmake <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $kit)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
cmake -S qtbase-everywhere-src-6.4.2 -B qt-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$kit" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF \
  -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=OFF -DFEATURE_sql_odbc=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF >/dev/null
cmake --build qt-build -j"${FENWO_JOBS:-$(nproc)}" >/dev/null
cmake --install qt-build >/dev/null
# The mark that the kit is whole, which scripts/build-windows.sh looks for.
echo "built from Debian's source packages qt6-base $qt_version and sqlite3 $sqlite_version by scripts/make-qt-mingw.sh" > "$kit/.fenwo-kit"
cd "$cache"
rm -rf -- "$work"
echo "$kit"
