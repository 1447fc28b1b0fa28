#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# minute of fuzzing. Stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/deps.sh test
jobs=$(nproc)
step() { printf '\n== %s (at %ds)\n' "$*" "$SECONDS"; }

step "Build and test (build/test)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure --no-tests=error -j"$jobs"

# Unoptimised builds fastest, and the time goes to Qt, which is not instrumented.
# Any finding aborts its test. tests/lsan.supp lists the leaks that are not ours.
step "Build and test under the sanitizers (build/asan)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DPSYTESTS_SANITIZE=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build/asan -j"$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
# The tests that throw through Qt's event delivery on purpose need whole stacks to
# tell Qt's leak from ours, and whole stacks halve the speed: they run apart.
throwing='^ExceptionHandlingTest[.]'
ctest --test-dir build/asan --output-on-failure --no-tests=error -j"$jobs" -E "$throwing"
ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" \
    ctest --test-dir build/asan --output-on-failure --no-tests=error -j"$jobs" -R "$throwing"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# libFuzzer comes with clang, so the fuzz target has a clang configuration of its own.
step "Fuzz for 60 seconds (build/fuzz)"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPSYTESTS_SANITIZE=ON -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
      >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_engine
fuzz/run.sh build/fuzz 60
printf '\n== All passed in %dm%02ds\n' $((SECONDS / 60)) $((SECONDS % 60))
