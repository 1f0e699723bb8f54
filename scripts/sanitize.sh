#!/usr/bin/env bash
# The second build of CI: file by file (no unity build, which hides a missing
# include and a clash of file-local names) with AddressSanitizer and
# UndefinedBehaviorSanitizer, into ./build-sanitize (or $ERP_SANITIZE_DIR), of
# the headless libraries and the headless test programs (test_<folder>_core
# and test_schema), which then run under the sanitizers on SQLite and, when
# ERP_TEST_PG_HOST names a server, on PostgreSQL. Extra arguments go to ctest.
#
# Why the headless part only: it holds the database layer, the report model,
# the postings and the closings, where a memory or arithmetic fault corrupts
# data. Built cold, one file takes about 11 s of a core here (Debug, -O0), so
# the headless part (about 180 files) takes some 17 minutes on 2 cores and
# the whole program (about 590 files) would take near an hour: CI would pass
# its half hour. The window programs run whole in the unity build, and every
# engineer builds them file by file (README).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ERP_SANITIZE_DIR:-build-sanitize}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O0 builds fastest; -g1 gives the reports their lines.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DERP_UNITY=OFF -DERP_SANITIZE=ON -DERP_BENCH=OFF >/dev/null
fi
# The headless test programs, and the headless libraries no such program links.
PROGRAMS=(test_platform_core test_schema test_zdlib_core test_master_core test_trade_core
          test_stock_core test_production_core test_wages_core test_postings_core)
LIBRARIES=(platform_render queries_core admin_core finqueries_core)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${PROGRAMS[@]}" "${LIBRARIES[@]}"

# Every report fails the test that caused it; leaks are reported too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/.ci/lsan.supp:print_suppressions=0}"
cd "$BUILD_DIR"
labels="$(printf '%s|' "${PROGRAMS[@]#test_}")"
ctest --output-on-failure -j "$(nproc)" -L "^(${labels%|})\$" "$@"
