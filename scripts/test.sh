#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite with ctest, on
# SQLite and on PostgreSQL. Unless ERP_TEST_PG_HOST names a server already, a
# throwaway PostgreSQL server is started for the run and stopped after it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
bash scripts/deps.sh
bash scripts/build.sh

BUILD_DIR="${ERP_BUILD_DIR:-build}"
PG_DIR=""
if [ -z "${ERP_TEST_PG_HOST:-}" ]; then
  PG_DIR="$(mktemp -d /tmp/erp-pg.XXXXXX)"
  trap 'bash "$ROOT/scripts/pg-temp.sh" stop "$PG_DIR"' EXIT
  if env_line="$(bash scripts/pg-temp.sh start "$PG_DIR" "${ERP_TEST_PG_PORT:-$((54000 + RANDOM % 1000))}")"; then
    eval "$env_line"
  elif [ "${ERP_TEST_PG_REQUIRED:-}" = "1" ]; then
    echo "could not start PostgreSQL for the tests" >&2; exit 1
  else
    echo "PostgreSQL could not be started: its test cases are skipped" >&2
  fi
fi

cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
