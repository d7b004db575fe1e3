#!/usr/bin/env bash
# Builds the program for release into build-package/ (or $FENWO_PACKAGE_DIR) and makes the
# Debian package there: fenwopaint_<version>_amd64.deb. Install it with
#   sudo apt-get install ./build-package/fenwopaint_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
"$here/scripts/install-deps.sh" package
build=${FENWO_PACKAGE_DIR:-$here/build-package}
FENWO_BUILD_DIR=$build FENWO_BUILD_TYPE=Release \
  "$here/scripts/build.sh" -DFENWO_BUILD_TESTS=OFF -DFENWO_BUILD_BENCH=OFF
cd "$build"
rm -f fenwopaint_*.deb
cpack -G DEB
ls "$build"/fenwopaint_*.deb
