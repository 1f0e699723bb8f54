#!/usr/bin/env bash
# Configures and builds into ./build (or $ERP_BUILD_DIR). Extra arguments are build targets.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ERP_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${ERP_BUILD_TYPE:-RelWithDebInfo}" \
    ${ERP_CMAKE_ARGS:-} >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$(nproc)"
fi
