#!/usr/bin/env bash
# Builds the program and starts it.
#   scripts/run.sh [--own-store] [program arguments]
# With no store named (ORVINTALE_REGISTRY unset) it starts on a demo store in
# the build folder, filled from data/demo.reg on first use; delete
# <build>/demo-store to start over. --own-store starts on the user's own
# default store instead (~/.local/share/orvintale-uninstaller/registry), as
# does naming a store with ORVINTALE_REGISTRY.
#
# Only the program writes to standard output: what installing and building
# print goes to standard error, so `scripts/run.sh --list > list.txt` keeps
# the list alone.
#
# With --wine-prefix the program works on a Wine prefix, not on a store: no
# demo store is made or named, and the prefix's backups go to your own
# program folder (each prefix's apart).
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2
own_store=0
if [ "${1:-}" = "--own-store" ]; then
    own_store=1
    shift
fi
for argument in "$@"; do
    case "$argument" in --wine-prefix|--wine-prefix=*) own_store=1 ;; esac
done
scripts/install-deps.sh run
build=${ORV_BUILD_DIR:-build}
# The compiler cache keys paths relative to the checkout, as the test command's does.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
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
# Windows need a desktop session; --list prints without one.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && [[ " $* " != *" --list "* ]] &&
   [[ " $* " != *" --leftovers "* ]]; then
    echo "run.sh: no desktop session to show the program in (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "run.sh: start it from a desktop session, or without one: xvfb-run scripts/run.sh (package xvfb), or" >&2
    echo "run.sh: QT_QPA_PLATFORM=offscreen scripts/run.sh (nothing is shown); --list prints the list," >&2
    echo "run.sh: --leftovers what removed programs left behind." >&2
    exit 1
fi
exec "$build/src/app/orvintale-uninstaller" "$@" 1>&3 3>&-
