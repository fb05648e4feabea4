#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those
# that are missing: as root directly, otherwise through sudo. Without either,
# it names the missing packages and the command that installs them, and fails.
#
# ORV_DEPS_PACKAGES (a space-separated list) replaces the package list; it is
# there to try this script itself, e.g. with a package that is not installed.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config ccache lld qt6-base-dev qt6-base-dev-tools
          libgl-dev libsqlite3-dev libsodium-dev desktop-file-utils fontconfig fonts-dejavu-core)
packages+=(clang libclang-rt-14-dev llvm)  # the sanitizer build: clang, its sanitizer runtimes, the symbolizer
packages+=(cups printer-driver-cups-pdf poppler-utils)  # printing: the PDF print queue, reading PDFs back
packages+=(wine)  # the tests on a real Wine prefix made by wineboot
packages+=(liblnk-dev libbfio-dev)  # reading Windows shortcuts (.lnk); liblnk.h includes libbfio.h
if [ -n "${ORV_DEPS_PACKAGES:-}" ]; then
  read -r -a packages <<<"$ORV_DEPS_PACKAGES"
fi

say() { printf 'install-deps: %s\n' "$*" >&2; }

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
if ! { "${sudo[@]}" apt-get update -qq &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"; }; then
  say "could not install: ${missing[*]}"
  say "Install them as root ($by_hand),"
  say "then run this again."
  exit 1
fi
