#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh lantuo
exec "${ERP_BUILD_DIR:-build}/app/lantuo" "$@"
