#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: bench/startup.sh BUILD_DIR [RUNS]
# Starts the program, an empty window of the same style and the same window with a
# one-item menu bar, in turn, RUNS times each (10 by default) on a private virtual
# display, and prints the median time until the window is mapped, the median peak
# memory by then, and the program's ratios to both. The empty window draws no
# text, so it is shown before the font system starts; any window with a menu
# needs the fonts first.
set -euo pipefail
build=$(realpath "$1")
runs=${2:-10}
cd "$(dirname "$0")/.." # the program reads data/ from here

for tool in psytests bench/minimal_window bench/mapwait; do
    [ -x "$build/$tool" ] || { echo "startup.sh: $build/$tool is not built" >&2; exit 1; }
done

# shellcheck source=../scripts/xsession.sh
source scripts/xsession.sh
work=$(mktemp -d)
cleanup() {
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT
xsession_start "$work" 1280x1024x24 || { echo "startup.sh: no X server" >&2; exit 1; }

measure() { # name command...: appends "map_ms hwm_kb" to $work/<name>
    local name=$1 line
    shift
    line=$("$build/bench/mapwait" 300 "$@" 2>/dev/null)
    echo "$line" | sed -E 's/map_ms=([0-9.]+) hwm_kb=([0-9]+).*/\1 \2/' >>"$work/$name"
}

# One unrecorded start of each first: caches (fonts, shared libraries) warm up.
measure warmup "$build/psytests"
measure warmup "$build/bench/minimal_window"
for _ in $(seq "$runs"); do
    measure program "$build/psytests"
    measure minimal "$build/bench/minimal_window"
    measure menu "$build/bench/minimal_window" --menu
done

median() { # file column
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
pt=$(median "$work/program" 1); pm=$(median "$work/program" 2)
mt=$(median "$work/minimal" 1); mm=$(median "$work/minimal" 2)
nt=$(median "$work/menu" 1); nm=$(median "$work/menu" 2)
echo
echo "Start-up until the window is mapped, median of $runs runs (peak resident memory by then):"
printf '  %-26s %8.1f ms %9.0f kB\n' psytests "$pt" "$pm" "empty window" "$mt" "$mm" \
    "empty window with a menu" "$nt" "$nm"
awk -v pt="$pt" -v pm="$pm" -v mt="$mt" -v mm="$mm" -v nt="$nt" -v nm="$nm" 'BEGIN {
    printf "  %-26s %8.2fx    %8.2fx\n", "psytests / empty", pt / mt, pm / mm
    printf "  %-26s %8.2fx    %8.2fx\n", "psytests / with a menu", pt / nt, pm / nm }'
