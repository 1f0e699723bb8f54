#!/usr/bin/env bash
# The second build of CI: file by file (no unity build, which hides a missing
# include and a clash of file-local names) with AddressSanitizer and
# UndefinedBehaviorSanitizer, into ./build-sanitize (or $ERP_SANITIZE_DIR). It
# builds every target but the benchmarks, then runs the headless test programs
# (test_<folder>_core and test_schema) under the sanitizers on SQLite and, when
# ERP_TEST_PG_HOST names a server, on PostgreSQL. Extra arguments go to ctest.
#
# Why the headless programs: they hold the database layer, the report model,
# the postings and the closings, where memory and arithmetic faults would
# corrupt data, and they run in a few minutes under the sanitizers; the window
# programs run whole in the first build, and on 2 cores they would take CI
# beyond its half hour under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ERP_SANITIZE_DIR:-build-sanitize}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O1: the sanitizers' usual level (a fast enough run, a short build);
  # -g1: line numbers in the reports without full debugging information.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DERP_UNITY=OFF -DERP_SANITIZE=ON -DERP_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"

# Every report fails the test that caused it; leaks are reported too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/.ci/lsan.supp:print_suppressions=0}"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" \
  -L '^(platform_core|schema|zdlib_core|master_core|trade_core|stock_core|production_core|wages_core)$' "$@"
