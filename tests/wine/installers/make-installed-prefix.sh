#!/bin/sh
# Makes the installed prefix the tests with real installers copy:
#   make-installed-prefix.sh <fresh prefix> <folder>
# In <folder>: installers/ (the installers, made from this folder's scripts
# with makensis and wixl), prefix/ (a copy of the fresh prefix that
# make-prefix.sh made, with every one of them installed) and home/ (the
# home Wine ran in: no Desktop folder, so Wine links the prefix's Desktop to
# the home itself, and its menu builder wrote its launchers, menu files and
# icons below it). Made again when a script, a tool or the fresh prefix
# changed (the stamp file says what it was made from). Without Wine there
# is nothing to make (the tests then say so and skip); with Wine but
# without makensis or wixl it fails.
#
# Wine's work is waited for, never slept on: each installer is run and its
# process waited for, then wineserver -w waits for what they started (the
# menu builder's launchers) and for the server to end.
set -eu
fresh="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: no installed prefix made"; exit 0; }
for tool in makensis wixl; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "$tool is not installed (scripts/install-deps.sh test installs it)" >&2; exit 1; }
done
[ -f "$fresh/system.reg" ] || { echo "no fresh prefix in $fresh (tests/wine/make-prefix.sh)" >&2; exit 1; }

stamp="$( {
  cat "$here"/*.nsi "$here"/*.wxs "$0"
  makensis -VERSION; wixl --version; wine --version
  ls -id "$fresh" "$fresh/system.reg"
} 2>&1 | sha256sum | cut -d' ' -f1)"
[ -f "$out/stamp" ] && [ "$(cat "$out/stamp")" = "$stamp" ] && exit 0
rm -rf "$out"
mkdir -p "$out/installers" "$out/home"

# The installers. Each is one of the shapes the leftovers are looked for in.
cd "$out/installers"
makensis -V2 -NOCD "$here/program.nsi"
nsis() { makensis -V2 -NOCD "$@" "$here/setup.nsi"; }
# Acme Writer: its folder in a vendor folder it shares with Acme Painter,
# the Start Menu folder "Acme" shared too, a desktop shortcut.
nsis -DKEY=AcmeWriter "-DNAME=Acme Writer" "-DFOLDER=Acme\\Writer" -DMENU=Acme -DEXE=writer.exe \
  -DDESKTOP -DLOCATION -DOUT=acme-writer-setup.exe
# Acme Painter: no InstallLocation, only its uninstaller and icon say where it is.
nsis -DKEY=AcmePainter "-DNAME=Acme Painter" "-DFOLDER=Acme\\Painter" -DMENU=Acme -DEXE=painter.exe \
  -DOUT=acme-painter-setup.exe
# Initech Notes: settings in AppData, its uninstaller leaves a log in its folder.
nsis -DKEY=InitechNotes "-DNAME=Initech Notes" "-DFOLDER=Initech\\Notes" -DMENU=Initech -DEXE=notes.exe \
  -DLOCATION -DSETTINGS -DLOG -DOUT=initech-notes-setup.exe
# Umbrella Tracker: laid out as a 32-bit installer lays it out.
nsis -DKEY=UmbrellaTracker "-DNAME=Umbrella Tracker" "-DFOLDER=Umbrella\\Tracker" -DMENU=Umbrella \
  -DEXE=tracker.exe -DVIEW32 -DLOCATION -DDESKTOP -DOUT=umbrella-tracker-setup.exe
# Globex Viewer: a Windows Installer product.
wixl -a x64 -o globex-viewer.msi "$here/globex-viewer.wxs"

# The prefix: a copy of the fresh one. Wine's own binaries are linked (they
# are large and nothing writes them); everything else is copied, so that
# nothing written here reaches the fresh prefix.
cp -al "$fresh" "$out/prefix"
find "$out/prefix" -type f \( ! -path "$out/prefix/drive_c/windows/*" -o ! \( -iname '*.dll' -o -iname '*.exe' \
  -o -iname '*.nls' -o -iname '*.sys' -o -iname '*.drv' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' \
  -o -iname '*.tlb' -o -iname '*.ds' -o -iname '*.com' -o -iname '*.ax' -o -iname '*.msstyles' \) \) \
  -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
# The profile's folders that Wine linked to the home it was made in now go
# to this home, as wineboot links them in a home without XDG folders.
find "$out/prefix/drive_c/users" -maxdepth 6 -type l | while read -r link; do
  case "$(readlink "$link")" in
    /*) case "$(readlink -f "$link")" in "$out/prefix"/*) ;; *) ln -sfn "$out/home" "$link" ;; esac ;;
  esac
done

export HOME="$out/home" XDG_DATA_HOME="$out/home/.local/share" XDG_CONFIG_HOME="$out/home/.config"
export WINEPREFIX="$out/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset XDG_DATA_DIRS XDG_CONFIG_DIRS DISPLAY WAYLAND_DISPLAY
for setup in acme-writer acme-painter initech-notes umbrella-tracker; do
  wine "$out/installers/$setup-setup.exe" /S
done
wine msiexec /i "$(winepath -w "$out/installers/globex-viewer.msi")" /qn
wineserver -w

# What the tests rely on is there.
apps="$out/home/.local/share/applications/wine/Programs"
for launcher in "Acme/Acme Writer" "Acme/Acme Painter" "Initech/Initech Notes" "Umbrella/Umbrella Tracker" \
                "Globex/Globex Viewer"; do
  [ -f "$apps/$launcher.desktop" ] || { echo "Wine's menu builder made no launcher $launcher" >&2; exit 1; }
done
for key in AcmeWriter AcmePainter InitechNotes "{8D3F6A2E-41B7-4C55-9E0A-5B1C2D3E4F01}"; do
  grep -qF "\\\\Uninstall\\\\$key]" "$out/prefix/system.reg" || { echo "$key was not installed" >&2; exit 1; }
done
grep -qF "Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\UmbrellaTracker]" \
  "$out/prefix/system.reg" || { echo "UmbrellaTracker was not installed in the 32-bit view" >&2; exit 1; }
echo "$stamp" >"$out/stamp"
