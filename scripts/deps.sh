#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a build needs, or says how to.
# Usage: scripts/deps.sh run|test|windows
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins fonts-liberation2)
# Qt's own texts (the OK button, the context menu) in Russian.
packages+=(qt6-translations-l10n)
if [ "${1:-run}" = test ]; then
    packages+=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick
               clang libclang-rt-14-dev)
    # A small window manager, to check placement under a real frame.
    packages+=(openbox)
    packages+=(at-spi2-core dbus-x11 python3-pyatspi) # the screen-reader run
    packages+=(strace dbus-daemon) # the session test: a trace, and a private bus
    packages+=(shellcheck)
fi
# Wayland sessions; for tests, the validators of the install test and weston as
# its Wayland desktop, the icon renderer and the package's tools.
packages+=(qt6-wayland)
[ "${1:-run}" != test ] || packages+=(desktop-file-utils appstream librsvg2-bin lintian dpkg-dev file weston)
# The Windows build: Qt's sources are built with the MinGW-w64 cross compiler
# against the host Qt's tools; GoogleTest's sources; Wine to run the results
# on a private X server; NSIS and zip to pack them.
if [ "${1:-run}" = windows ]; then
    # g++ builds the small tool that tells the scripts the window's geometry.
    packages=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
              qt6-translations-l10n dpkg-dev xz-utils perl googletest wine64 nsis zip
              fonts-liberation2 xvfb xdotool x11-utils imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root: apt-get update && $command" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$command
