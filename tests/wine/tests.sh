#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every Windows test, under Wine: the unit, window and hostile-file tests; the
# real program from the runnable folder, by mouse and by keys; the installer
# (its pages are kept as pictures beside it, in installer-pages/).
# Each part makes its own prefix and X server in a temporary folder and ends
# every Wine process it started.
# Usage: tests.sh QT_PREFIX RUNNABLE_FOLDER SETUP.EXE
set -euo pipefail
qt=$1
stage=$(realpath "$2")
setup=$(realpath "$3")
cd "$(dirname "$0")/../.."
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

step "Unit, window and hostile-file tests under Wine"
tests/wine/ctest.sh "$qt"

step "The program from the runnable folder under Wine"
# Two at a time: most of each is Wine starting up.
scenarios=(layout verdicts back boxes keys files elsewhere)
pids=()
for scenario in "${scenarios[@]}"; do
    E2E_WINE=1 bash tests/e2e/e2e.sh "$stage/psytests.exe" "$scenario" &
    pids+=($!)
    if [ ${#pids[@]} -eq 2 ]; then
        wait "${pids[0]}"
        pids=("${pids[1]}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

step "The installer"
tests/wine/installs.sh "$setup" "$stage" "$(dirname "$setup")/installer-pages"
