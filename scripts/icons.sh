#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the program's icon, packaging/icons/psytests.svg, to the PNG sizes the
# desktop and the window use, and to the Windows icon file the executables carry. Run it after editing the drawing and commit the
# PNGs with it: the build takes them as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || {
        echo "icons.sh: $tool is missing; run scripts/deps.sh test" >&2
        exit 1
    }
done
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" packaging/icons/psytests.svg \
        -o "packaging/icons/psytests-$size.png"
    echo "packaging/icons/psytests-$size.png"
done
# The sizes Explorer, the task bar and the title bar ask for.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert --width "$size" --height "$size" packaging/icons/psytests.svg -o "$tmp/$size.png"
    pngs+=("$tmp/$size.png")
done
convert "${pngs[@]}" packaging/icons/psytests.ico
echo "packaging/icons/psytests.ico"
