#!/usr/bin/env bash
# Builds the program and starts it on the embedded default store.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${ORV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
exec "$build/src/app/orvintale-uninstaller" "$@"
