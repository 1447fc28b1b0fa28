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
# shellcheck source=../../scripts/xsession.sh
source "$here/../../scripts/xsession.sh"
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
cleanup() {
    xsession_stop
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Nothing of the user's is read or left behind.
xsession_start "$tmp" || { echo "FAIL [access $scenario]: Xvfb did not start" >&2; exit 1; }
mkdir "$tmp/run"
cp -r "$here/data" "$tmp/run/data"
# The accessibility bus needs a session bus: dbus-run-session gives it one below.
unset DBUS_SESSION_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# The session bus starts the accessibility bus on demand and ends with the run.
dbus-run-session -- "$python" "$here/access.py" "$program" "$tmp/run" "$scenario" \
    2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
        -e 'SpiRegistry daemon is running' -e 'X connection to' >&2)
