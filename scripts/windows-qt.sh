#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the smallest Qt for 64-bit Windows the program needs (Core, Gui, Widgets,
# Test; the windows and offscreen platform plugins) from Debian's own qt6-base
# source with Debian's MinGW-w64, into a cache folder outside the checkout keyed
# by the source version and this script's options. Reuses the cache when present.
# Prints the Qt prefix on its last line. How long it takes: README, Windows.
# Usage: scripts/windows-qt.sh [--prefix]
#   --prefix: print where the cached Qt is or would be; install and build nothing
#   (the cache is complete when PREFIX/.complete exists).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

cache=${PSYTESTS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/psytests}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Everything Qt offers that the program does not use stays out: fewer steps to
# build and fewer files to ship. directwrite3 must go: with it the windows plugin
# asks Gui for a DirectWrite font database that Gui does not export, and fails to
# link; the GDI one serves. The tablet code needs sources Debian's cleaned tarball
# drops. The offscreen plugin needs FreeType, hence the bundled one.
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_freetype=ON -DFEATURE_system_harfbuzz=OFF
)
# The same source as the host Qt whose moc, rcc and uic the build runs.
source_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev-tools; }
has_source_entry() { apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; }

ensure_source_entry() {
    has_source_entry && return
    local release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$release" ] || { echo "No VERSION_CODENAME in /etc/os-release: add a deb-src entry for qt6-base." >&2; exit 1; }
    [ "$(id -u)" -eq 0 ] || { echo "Add a deb-src entry for $release and run apt-get update." >&2; exit 1; }
    # Debian's source packages, security updates included, from the binary packages' archive.
    cat > /etc/apt/sources.list.d/psytests-src.sources <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -qq
}

# The key: the source version, the options, the toolchain and the compiler.
cache_key() {
    local version=$1
    { printf '%s\n' "$version" "${options[@]}"; cat "$toolchain"
      x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -1; } | sha256sum | cut -c1-12
}

prefix_of() { echo "$cache/qt-windows-${1//[^0-9A-Za-z.+-]/_}-$(cache_key "$1")"; }

if [ "${1:-}" = --prefix ]; then
    prefix_of "$(source_version 2>/dev/null || echo none)"
    exit 0
fi
scripts/deps.sh windows
version=$(source_version)
prefix=$(prefix_of "$version")
# Qt's Russian texts are data, the same on every platform: Debian's own, where
# the program and its tests look for them.
add_translations() {
    mkdir -p "$prefix/translations"
    cp /usr/share/qt6/translations/qtbase_ru.qm "$prefix/translations/"
}
if [ -f "$prefix/.complete" ]; then
    [ -f "$prefix/translations/qtbase_ru.qm" ] || add_translations
    echo "$prefix"
    exit 0
fi
ensure_source_entry

# Beside the cache, keyed alike: a build cut short goes on where it stopped.
work=$prefix.build
start=$SECONDS
if [ ! -f "$work/src/.patched" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    chmod 755 "$work" # apt's download user writes here
    (cd "$work" && apt-get source --download-only "qt6-base=$version" >/dev/null)
    dpkg-source --skip-patches -x "$work"/qt6-base_*.dsc "$work/src" >/dev/null
    # Debian's security fixes; the ones for code that is switched off apply all the same.
    for patch in $(grep -E '^cve-' "$work/src/debian/patches/series" || true); do
        patch -d "$work/src" -p1 --quiet <"$work/src/debian/patches/$patch"
    done
    touch "$work/src/.patched"
fi

rm -rf "$prefix"
nice cmake -S "$work/src" -B "$work/build" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ "${options[@]}" >"$work/configure.log" \
    || { tail -50 "$work/configure.log"; exit 1; }
echo "Configured Qt $version for Windows in $((SECONDS - start)) s; building (about 15 minutes on two idle cores)."
nice cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
cmake --install "$work/build" >/dev/null
x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/bin/*.dll "$prefix"/plugins/*/*.dll
add_translations
touch "$prefix/.complete"
rm -rf "$work"
echo "Built Qt $version for Windows in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s."
echo "$prefix"
