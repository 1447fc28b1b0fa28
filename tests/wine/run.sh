#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CTest's emulator for the Windows build: runs one test program under Wine in
# the prefix scripts/windows.sh made. The program's output goes to files and is
# printed once it ends: a desktop process Wine starts on the side would keep a
# pipe to CTest open, and CTest would wait for it until the timeout.
set -uo pipefail
: "${WINEPREFIX:?run the Windows tests through scripts/windows.sh}"
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
/usr/lib/wine/wine64 "$@" >"$out" 2>"$out.err" </dev/null
status=$?
cat "$out"
cat "$out.err" >&2
rm -f "$out" "$out.err"
exit "$status"
