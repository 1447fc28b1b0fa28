#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the program's icon, packaging/icons/psytests.svg, to the PNG sizes the
# desktop and the window use. Run it after editing the drawing and commit the
# PNGs with it: the build takes them as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v rsvg-convert >/dev/null || {
    echo "icons.sh: rsvg-convert is missing; run scripts/deps.sh test" >&2
    exit 1
}
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" packaging/icons/psytests.svg \
        -o "packaging/icons/psytests-$size.png"
    echo "packaging/icons/psytests-$size.png"
done
