#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program for release into build-package/ (or $FENWO_PACKAGE_DIR) and makes the
# Debian package there: fenwopaint_<version>_amd64.deb. Install it with
#   sudo apt-get install ./build-package/fenwopaint_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
"$here/scripts/install-deps.sh" package
build=${FENWO_PACKAGE_DIR:-$here/build-package}

# Debian's hardening flags, as a Debian package build would take them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(cd "$here" && dpkg-buildflags --get CPPFLAGS)
ldflags=$(cd "$here" && dpkg-buildflags --get LDFLAGS)
FENWO_BUILD_DIR=$build FENWO_BUILD_TYPE=Release "$here/scripts/build.sh" \
  -DFENWO_BUILD_TESTS=OFF -DFENWO_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$cppflags $(cd "$here" && dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(cd "$here" && dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cd "$build"
rm -f fenwopaint_*.deb
cpack -G DEB
ls "$build"/fenwopaint_*.deb
