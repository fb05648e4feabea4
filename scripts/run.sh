#!/usr/bin/env bash
# Builds the program and starts it.
#   scripts/run.sh [--own-store] [program arguments]
# With no store named (ORVINTALE_REGISTRY unset) it starts on a demo store in
# the build folder, filled from data/demo.reg on first use; delete
# <build>/demo-store to start over. --own-store starts on the user's own
# default store instead (~/.local/share/orvintale-uninstaller/registry), as
# does naming a store with ORVINTALE_REGISTRY.
set -euo pipefail
cd "$(dirname "$0")/.."
own_store=0
if [ "${1:-}" = "--own-store" ]; then
    own_store=1
    shift
fi
scripts/install-deps.sh
build=${ORV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ "$own_store" = 0 ] && [ -z "${ORVINTALE_REGISTRY:-}" ]; then
    demo=$(cd "$build" && pwd)/demo-store
    export ORVINTALE_REGISTRY="$demo/registry"
    export ORVINTALE_HOME="${ORVINTALE_HOME:-$demo/home}"
    if [ ! -e "$ORVINTALE_REGISTRY/machine.db" ]; then
        # A failed import leaves no half-made store behind to be taken for a finished one.
        scripts/demo-store.sh "$build/tools/orvintale-reg/orvintale-reg" "$ORVINTALE_REGISTRY" ||
            { rm -rf "$ORVINTALE_REGISTRY"; exit 1; }
    fi
    echo "run.sh: demo store $demo (scripts/run.sh --own-store starts on your own store)"
fi
exec "$build/src/app/orvintale-uninstaller" "$@"
