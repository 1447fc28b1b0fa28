#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes whole tests in the real program under a private X server and a private
# D-Bus session with the accessibility bus: by accessibility actions alone, by
# keys alone, or by the mouse; access.py reads each verdict from the bus.
# Usage: access.sh PROGRAM SCENARIO
#   SCENARIO: actions | keys | mouse | held
# Exit status 0 passed, 1 failed, 77 a tool is missing (the test is skipped).
set -euo pipefail

program=$(realpath "$1")
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)
# Debian's own Python: pyatspi is installed for it, not for any other on the PATH.
python=/usr/bin/python3

for tool in Xvfb xdotool dbus-run-session "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: '$tool' is not installed (scripts/deps.sh test installs it)"
        exit 77
    fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: pyatspi is not installed (scripts/deps.sh test installs python3-pyatspi)"
    exit 77
fi

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Nothing of the user's is read or left behind.
mkdir -m 700 "$tmp/home" "$tmp/tmp" "$tmp/xdg" "$tmp/run"
export HOME="$tmp/home" TMPDIR="$tmp/tmp" XDG_RUNTIME_DIR="$tmp/xdg"
cp -r "$here/data" "$tmp/run/data"

# -displayfd picks a free display number, so parallel runs do not collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" \
    2>"$tmp/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + 15))
until grep -q . "$tmp/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        cat "$tmp/xvfb.log" >&2
        echo "FAIL [access $scenario]: Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The session bus starts the accessibility bus on demand and ends with the run.
dbus-run-session -- "$python" "$here/access.py" "$program" "$tmp/run" "$scenario" \
    2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
        -e 'SpiRegistry daemon is running' -e 'X connection to' >&2)
