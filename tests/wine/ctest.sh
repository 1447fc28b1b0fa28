#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the Windows build's unit, window and hostile-file tests (build/windows)
# under Wine, each in a Windows process of its own, in a fresh prefix on a
# private X server. Arguments go to ctest (e.g. -R Hostile).
# Usage: ctest.sh QT_PREFIX [CTEST ARGUMENT...]
set -euo pipefail
qt=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
# shellcheck source=wine.sh
source "$here/wine.sh"

tmp=$(mktemp -d)
cleanup() {
    wine_stop
    xsession_stop
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

xsession_start "$tmp"
wine_start "$tmp" "$qt"
cd "$here/../.."
ctest --preset windows -j"$(nproc)" "$@"
