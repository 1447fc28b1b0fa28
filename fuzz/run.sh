#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: fuzz/run.sh BUILD_DIR SECONDS
# Fuzzes for SECONDS from the committed seeds, the shipped tests in data/ and what
# earlier runs in BUILD_DIR kept. Fails on a crash, a hang (an input running over 10 s) or memory past 2 GB;
# the input that did it is kept in BUILD_DIR/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
seconds=$2

work="$build/fuzz"
mkdir -p "$work/corpus" "$work/artifacts"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# New inputs go to the first folder; the seeds and data/ are only read, so the
# shipped tests seed every run as they stand.
if ! "$work/fuzz_engine" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -dict="$root/fuzz/description.dict" \
        -artifact_prefix="$work/artifacts/" \
        "$work/corpus" "$root/fuzz/corpus" "$root/data" >"$work/fuzz.log" 2>&1; then
    tail -n 60 "$work/fuzz.log"
    echo "fuzz: the input that failed is in $work/artifacts/; add it to" \
         "tests/hostile/fixtures/fuzz/ and fix the cause." >&2
    exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/fuzz.log" || true
