#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package build/package/psytests_<version>_<arch>.deb with
# Debian's own compiler and linker flags, and checks it with lintian: an error or
# a warning fails the script, informational tags are listed.
# Install it with: sudo apt install ./build/package/psytests_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
# Optimisation and every hardening flag, as a Debian build of the package sets them.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build --preset package -j"$(nproc)"
rm -f build/package/psytests_*.deb
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/psytests_*.deb)
lintian --display-level '>=pedantic' --fail-on error,warning "$deb"
echo "$deb ($(du -k "$deb" | cut -f1) kB)"
