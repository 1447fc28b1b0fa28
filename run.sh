#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds a release build and opens the program on the shipped tests.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
    exit 1
fi
scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target psytests
# Qt takes X11 unless the session says it is Wayland: without an X server it has
# to be told (qt6-wayland, which deps.sh installs, brings the plugin).
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=wayland
fi
# The program reads data/ from its current directory: this folder.
exec build/release/psytests
