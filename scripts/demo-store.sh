#!/usr/bin/env bash
# Fills a registry store with the demo registrations of data/demo.reg: a
# dozen sample programs whose uninstall commands run data/demo-uninstall.sh,
# which only says which program it would remove.
#   scripts/demo-store.sh <orvintale-reg> <store folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$#" -ne 2 ]; then
    echo "usage: $0 <orvintale-reg> <store folder>" >&2
    exit 2
fi
tool=$1
store=$2
uninstaller="$root/data/demo-uninstall.sh"
case $uninstaller in
*'"'*)
    echo "$0: $uninstaller holds a double quote, which a command line cannot carry" >&2
    exit 1
    ;;
esac
# The path goes into a quoted .reg string, where a backslash is written twice.
escaped=${uninstaller//\\/\\\\}
reg=$(<"$root/data/demo.reg")
tmp=$(mktemp "${TMPDIR:-/tmp}/orvintale-demo.XXXXXX")
trap 'rm -f "$tmp"' EXIT
printf '%s\n' "${reg//@DEMO_UNINSTALLER@/"$escaped"}" >"$tmp"
mkdir -p "$store"
ORVINTALE_REGISTRY=$store "$tool" /S "$tmp"
