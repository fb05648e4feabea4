#!/bin/sh
# Makes the Wine prefix that the tests on a real prefix copy: once per build
# tree, since wineboot takes a while. Without Wine installed there is
# nothing to make (those tests then say so and skip).
#
# Wine runs in a home of its own beside the prefix (<dir>-home), never in
# the user's: wineboot links the profile's folders to the home and its menu
# builder writes below it.
set -eu
dir="$1"
home="$dir-home"
[ -f "$dir/system.reg" ] && [ -f "$dir/user.reg" ] && [ -d "$home" ] && exit 0
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: no prefix made"; exit 0; }
rm -rf "$dir.new" "$dir" "$home"
mkdir -p "$(dirname "$dir")" "$home"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
unset XDG_DATA_DIRS XDG_CONFIG_DIRS DISPLAY WAYLAND_DISPLAY
# No .NET or HTML engine: nothing to download, no question asked.
WINEPREFIX="$dir.new" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i
WINEPREFIX="$dir.new" wineserver -w
mv "$dir.new" "$dir"
