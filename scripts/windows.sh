#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program for 64-bit Windows and runs every Windows test under Wine:
#   1. Qt for Windows from Debian's sources, unless cached (scripts/windows-qt.sh);
#   2. the program, the checker and the tests (preset windows, build/windows);
#   3. the runnable folder, the installer and the portable zip (build/windows/dist);
#   4. the unit, window and hostile-file tests under Wine (offscreen), the real
#      program under Wine on a private X server, and the installer's round trip.
# Stops at the first failure. Usage: scripts/windows.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

scripts/deps.sh windows
step "Qt for Windows"
qt=$(scripts/windows-qt.sh | tail -n 1)
export PSYTESTS_WINDOWS_QT=$qt

step "Build for Windows (build/windows)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"

step "Pack the runnable folder, the installer and the zip (build/windows/dist)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
dist=$root/build/windows/dist
name=psytests-$version
rm -rf "$dist"
mkdir -p "$dist"
cmake --install build/windows --prefix "$dist/$name" >/dev/null
x86_64-w64-mingw32-strip --strip-unneeded "$dist/$name"/*.exe "$dist/$name"/*.dll \
    "$dist/$name"/platforms/*.dll
packaging/windows/installer.sh "$dist/$name" "$version" "$dist/$name-setup.exe"
(cd "$dist" && rm -f "$name-windows-x64.zip" && zip -qr -X "$name-windows-x64.zip" "$name")
stat -c '%n %s' "$dist"/*.exe "$dist"/*.zip | awk '{ printf "%s  %d kB\n", $1, $2 / 1024 }'

[ "${1:-}" != --no-tests ] || exit 0
tests/wine/tests.sh "$qt" "$dist/$name" "$dist/$name-setup.exe"
printf '\n== All Windows tests passed in %dm%02ds\n' $((SECONDS / 60)) $((SECONDS % 60))
