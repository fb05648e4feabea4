#!/usr/bin/env bash
# Makes the Debian package from the build's binaries with CPack, once, and
# checks what it holds and its control fields:
#   check-package.sh <build folder> <scratch folder> <version> <icons: 0|1> <man pages: 0|1>
# The build must be complete (cpack only installs it into a staging folder).
set -uo pipefail

build=$1 scratch=$2 version=$3 with_icons=$4 with_man=$5
failures=0
fail() { printf 'FAIL: %s\n' "$*"; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$scratch/orvintale-uninstaller_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "FAIL: no $deb; cpack made: $(cd "$scratch" && ls -- *.deb 2>/dev/null)"
  exit 1
fi
printf 'package: %s (%s bytes)\n' "$deb" "$(stat -c %s "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local value
  value=$(field "$1")
  [ "$value" = "$2" ] || fail "$1 is \"$value\", expected \"$2\""
}
expect_field Package orvintale-uninstaller
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section utils
expect_field Priority optional
expect_field Maintainer "Orvintale Inc <support@orvintale.example>"
# No homepage until the project publishes one: no placeholder address.
[ -z "$(field Homepage)" ] || fail "the package names a homepage: $(field Homepage)"
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size field"
description=$(field Description)
synopsis=${description%%$'\n'*}
[ -n "$synopsis" ] && [ ${#synopsis} -le 80 ] || fail "the description's first line is empty or too long: $synopsis"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "the description has no long part"
# Depends: the libraries dpkg-shlibdeps found (with versions), and Qt's platform plugins.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libsodium23; do
  grep -Eq "(^|, )${package//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $package (>= version): $depends"
done
grep -Eq '(^|, )qt6-qpa-plugins($|,)' <<<"$depends" || fail "Depends lacks qt6-qpa-plugins: $depends"
grep -Eq -- '-dev\b|libqt6test' <<<"$depends" && fail "Depends names a build-only package: $depends"

# Contents: exactly these files, owned by root, with the usual modes.
expected=(
  usr/bin/orvintale-reg usr/bin/orvintale-reg-import usr/bin/orvintale-uninstaller
  usr/share/applications/orvintale-reg-import.desktop usr/share/applications/orvintale-uninstaller.desktop
  usr/share/doc/orvintale-uninstaller/changelog.gz usr/share/doc/orvintale-uninstaller/copyright
  usr/share/icons/hicolor/scalable/apps/orvintale-uninstaller.svg
  usr/share/metainfo/org.orvintale.Uninstaller.metainfo.xml
)
sizes=(16 22 24 32 48 64 128 256)
if [ "$with_icons" = 1 ]; then
  for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/orvintale-uninstaller.png"); done
fi
if [ "$with_man" = 1 ]; then
  for name in orvintale-uninstaller orvintale-reg orvintale-reg-import; do expected+=("usr/share/man/man1/$name.1.gz"); done
fi
listing=$(dpkg-deb -c "$deb")
# The program's windows, a library it loads from its own folder under
# /usr/lib (with the multiarch folder in a build for /usr, without one in a
# build for another prefix).
windows=$(awk '{sub(/^\.\//, "", $6); print $6}' <<<"$listing" |
  grep -E '^usr/lib/([a-z0-9_]+-linux-gnu[a-z0-9_]*/)?orvintale-uninstaller/orvintale-uninstaller-windows\.so$')
[ -n "$windows" ] || fail "the package lacks the program's windows (usr/lib/.../orvintale-uninstaller/orvintale-uninstaller-windows.so)"
expected+=($windows)
actual=$(awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' <<<"$listing" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "the package's files differ from the expected ones (< expected, > in the package):"
  diff <(echo "$wanted") <(echo "$actual") | grep '^[<>]'
fi
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case $mode:$path in
  d*:*) [ "$mode" = drwxr-xr-x ] || fail "$path has mode $mode" ;;
  *:./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
  *) [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode" ;;
  esac
  case $path in ./ | ./usr/*) ;; *) fail "$path lies outside /usr" ;; esac
done <<<"$listing"

# The files themselves, unpacked.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in orvintale-uninstaller orvintale-reg orvintale-reg-import; do
  binary="$root/usr/bin/$program"
  file -b "$binary" | grep -q 'not stripped' && fail "$program is not stripped"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --version 2>&1)
  [ "$out" = "$program (Orvintale Uninstaller) $version" ] || fail "$program --version says: $out"
done
[ -z "$windows" ] || ! file -b "$root/$windows" | grep -q 'not stripped' || fail "$windows is not stripped"
# The front finds and loads its windows where the package puts them
# (--leftovers runs in the windows' library; with nothing removed it prints
# nothing and ends with 0).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ORVINTALE_REGISTRY="$scratch/store" \
  ORVINTALE_HOME="$scratch/home" "$root/usr/bin/orvintale-uninstaller" --leftovers 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$out" ] || fail "orvintale-uninstaller --leftovers from the package ended with $status: $out"
for desktop in "$root"/usr/share/applications/*.desktop; do
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ -e "$root/usr/bin/${exec_line%% *}" ] || fail "$(basename "$desktop") starts ${exec_line%% *}, which the package lacks"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$desktop") shows icon $icon, which the package lacks"
done
grep -q '^MimeType=text/x-ms-regedit;$' "$root/usr/share/applications/orvintale-reg-import.desktop" ||
  fail "the .reg handler's desktop entry names no text/x-ms-regedit"
if [ "$with_icons" = 1 ]; then
  for size in "${sizes[@]}"; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/orvintale-uninstaller.png"
    # The PNG header's width and height (IHDR, bytes 16-23) match the folder.
    dims=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
  done
fi
metainfo="$root/usr/share/metainfo/org.orvintale.Uninstaller.metainfo.xml"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metadata's newest release is $release, the package's version $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metadata's licence is not GPL-3.0-or-later"
zcat "$root/usr/share/doc/orvintale-uninstaller/changelog.gz" | head -1 | grep -qF "orvintale-uninstaller ($version) " ||
  fail "the changelog's first entry is not $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/orvintale-uninstaller/copyright" || fail "the copyright file is not in Debian's format"
grep -q '^License: GPL-3+$' "$root/usr/share/doc/orvintale-uninstaller/copyright" ||
  fail "the copyright file does not name the GPL, version 3 or later"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
