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
# data. Built cold, one file takes about 11 s of a core here (Debug, -O0), and
# the whole program (about 590 files) would take near an hour on 2 cores. The
# window programs run whole in the unity build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ERP_SANITIZE_DIR:-build-sanitize}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O0 builds fastest; -g1 gives the reports their lines.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DERP_UNITY=OFF -DERP_SANITIZE=ON -DERP_BENCH=OFF >/dev/null
fi
# The headless test programs (every test_<folder>_core and test_schema), most
# telling first: the database layer, the postings and the stores. Each is built
# and run in turn while it fits before ERP_SANITIZE_DEADLINE (seconds since the
# epoch; none: all of them); what is left out is named at the end.
FIRST=(test_platform_core test_schema test_frame_core test_postings_core test_trade_core
       test_stock_core test_funds_core test_admin_core test_production_core test_wages_core
       test_queries_core test_master_core test_zdlib_core)
mapfile -t FOUND < <(for d in tests/*/core; do [ -d "$d" ] && basename "$(dirname "$d")"; done |
                     sed 's/.*/test_&_core/' | sort)
PROGRAMS=()
for p in "${FIRST[@]}"; do
  if [ "$p" = test_schema ] || printf '%s\n' "${FOUND[@]}" | grep -qx "$p"; then PROGRAMS+=("$p"); fi
done
for p in "${FOUND[@]}"; do
  printf '%s\n' "${PROGRAMS[@]}" | grep -qx "$p" || PROGRAMS+=("$p")
done

# Every report fails the test that caused it; leaks are reported too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/.ci/lsan.supp:print_suppressions=0}"

deadline="${ERP_SANITIZE_DEADLINE:-0}"
ran=(); left=(); longest=0
for p in "${PROGRAMS[@]}"; do
  now="$(date +%s)"
  # A program is begun only when the longest one so far would still fit.
  if [ "$deadline" != 0 ] && [ $(( now + longest )) -gt "$deadline" ]; then
    left+=("$p"); continue
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$p"
  (cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" -L "^${p#test_}\$" "$@")
  took=$(( $(date +%s) - now )); [ "$took" -gt "$longest" ] && longest="$took"
  ran+=("$p")
done
echo "under the sanitizers: ${ran[*]:-none}"
if [ "${#left[@]}" -gt 0 ]; then
  echo "left out, no time before the deadline: ${left[*]}"
fi
