#!/usr/bin/env bash
# Installs the Debian 12 packages one use of the project needs, only those
# that are missing: as root directly, otherwise through sudo. Without either,
# it names the missing packages and the command that installs them, and fails.
#
#   scripts/install-deps.sh run       build the program and run it (scripts/run.sh)
#   scripts/install-deps.sh package   that, and make the Debian package (scripts/package.sh)
#   scripts/install-deps.sh test      all of that, and the tests (scripts/test.sh)
#   scripts/install-deps.sh --list run|package|test
#                                     print the list, one package a line
# Without a use it installs the test list, everything.
#
# ORV_DEPS_PACKAGES (a space-separated list) replaces the package list; it is
# there to try this script itself, e.g. with a package that is not installed.
set -euo pipefail

# Building and running: the compiler and build tools (ccache and lld make
# rebuilds faster), Qt, SQLite, libsodium, liblnk, and a font to show text in.
run=(build-essential cmake ninja-build pkg-config ccache lld qt6-base-dev qt6-base-dev-tools
     libgl-dev libsqlite3-dev libsodium-dev fontconfig fonts-dejavu-core
     liblnk-dev libbfio-dev)  # reading Windows shortcuts (.lnk); liblnk.h includes libbfio.h
# The package: manual pages (scdoc), PNG icons (rsvg-convert), the package tools.
package=(scdoc librsvg2-bin dpkg-dev file)
# The tests: the validators of desktop entries, AppStream metadata and manual
# pages; the sanitizer build (clang, its sanitizer runtimes, the symbolizer);
# printing (the PDF print queue, reading PDFs back); a real Wine prefix made
# by wineboot, and real installers made in it (NSIS's makensis, wixl for
# Windows Installer packages).
test=(desktop-file-utils appstream man-db clang libclang-rt-14-dev llvm
      cups printer-driver-cups-pdf poppler-utils wine nsis wixl)

say() { printf 'install-deps: %s\n' "$*" >&2; }

list_only=0
if [ "${1:-}" = --list ]; then
  list_only=1
  shift
fi
case ${1:-test} in
run) packages=("${run[@]}") ;;
package) packages=("${run[@]}" "${package[@]}") ;;
test) packages=("${run[@]}" "${package[@]}" "${test[@]}") ;;
*)
  say "unknown use \"$1\"; usage: $0 [--list] run|package|test"
  exit 2
  ;;
esac
if [ -n "${ORV_DEPS_PACKAGES:-}" ]; then
  read -r -a packages <<<"$ORV_DEPS_PACKAGES"
fi
if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  say "this is not a Debian system (no dpkg-query or apt-get). Install the equivalents of these"
  say "Debian 12 packages with your system's package manager: ${packages[*]}"
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
by_hand="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  say "these Debian packages are missing: ${missing[*]}"
  say "Installing them needs root, and sudo is not installed. As root, run"
  say "    $by_hand"
  say "(for instance: su -c '$by_hand'), then run this again."
  exit 1
fi

say "installing: ${missing[*]}"
# apt's output goes to standard error: the callers' standard output stays
# theirs (scripts/run.sh --list prints only the list there).
if ! { "${sudo[@]}" apt-get update -qq &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"; } >&2; then
  say "could not install: ${missing[*]}"
  say "Install them as root ($by_hand),"
  say "then run this again."
  exit 1
fi
