#!/bin/sh
# Makes the Wine prefix that the tests on a real prefix copy: once per build
# tree, since wineboot takes a while. Without Wine installed there is
# nothing to make (those tests then say so and skip).
set -eu
dir="$1"
[ -f "$dir/system.reg" ] && [ -f "$dir/user.reg" ] && exit 0
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: no prefix made"; exit 0; }
rm -rf "$dir.new"
mkdir -p "$(dirname "$dir")"
# No .NET or HTML engine: nothing to download, no question asked.
WINEPREFIX="$dir.new" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
WINEPREFIX="$dir.new" wineserver -w
mv "$dir.new" "$dir"
