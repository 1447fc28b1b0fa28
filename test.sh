#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the shell scripts with shellcheck, builds, and
# runs every test: the whole suite, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, the program alone built with clang, a minute of
# fuzzing, and the Windows build with its tests under Wine when Qt for Windows is
# cached. Stops at the first failure. Each build is a preset of
# CMakePresets.json, in build/<preset>.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/deps.sh test
jobs=$(nproc)
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

step "Shell scripts (shellcheck)"
scripts/shellcheck.sh

step "Build and test (build/test)"
cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"
ctest --preset test -j"$jobs"

# Unoptimised builds fastest, and the time goes to Qt, which is not instrumented.
# Any finding aborts its test. tests/lsan.supp lists the leaks that are not ours.
step "Build and test under the sanitizers (build/asan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# The tests that throw through Qt's event delivery on purpose need whole stacks to
# tell Qt's leak from ours, and whole stacks halve the speed: they run apart.
throwing='^ExceptionHandlingTest[.]'
ctest --preset asan -j"$jobs" -E "$throwing"
ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" ctest --preset asan -j"$jobs" -R "$throwing"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# A plain build with another compiler: nothing of the fuzzer's may reach the program.
step "Build the program alone with clang (build/clang)"
cmake --preset clang >/dev/null
cmake --build --preset clang -j"$jobs"

# libFuzzer comes with clang, so the fuzz target has a clang configuration of its own.
step "Fuzz for 60 seconds (build/fuzz)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
fuzz/run.sh build/fuzz 60

# Qt for Windows takes a while to build (README, Windows): .ci/run builds it, scripts/windows.sh too.
step "Build for Windows and test under Wine (build/windows)"
if [ -f "$(scripts/windows-qt.sh --prefix)/.complete" ]; then
    scripts/windows.sh
else
    echo "Skipped: Qt for Windows is not cached (scripts/windows-qt.sh builds it)."
fi
printf '\n== All passed in %dm%02ds\n' $((SECONDS / 60)) $((SECONDS % 60))
