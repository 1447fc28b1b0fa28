#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a release configuration and runs the benchmarks: the whole test run per
# line against the floor of splitting the file into lines, the verdict walk per
# result block, showing verdicts of up to 16.8 million lines against loading the
# same file (time and peak memory), the memory left after going back to the list,
# and start-up time and memory against an empty window of the same style.
# Arguments go to the engine benchmark (e.g. --benchmark_filter=Walk).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target psytests bench_engine minimal_window mapwait

build/bench/bench/bench_engine "$@"
# The description-file checker beside the program's load, in both encodings.
cmake --build build/bench -j"$(nproc)" --target bench_check
build/bench/bench/bench_check
bench/startup.sh build/bench "${STARTUP_RUNS:-10}"
