#!/usr/bin/env bash
# Builds the Debian package from this checkout:
#   scripts/package.sh
# installs what the build needs (scripts/install-deps.sh package), builds the
# release in build-package (ORV_PACKAGE_BUILD_DIR sets another folder) with
# Debian's hardening flags, makes the package with CPack and prints its path,
# orvintale-uninstaller_<version>_<arch>.deb. Where lintian is installed it
# checks the package too, and fails on an error it finds. Install it with
#   sudo apt install ./build-package/package/orvintale-uninstaller_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh package
build=${ORV_PACKAGE_BUILD_DIR:-build-package}

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Debian's flags for packages, with every hardening feature (PIE, stack
# protector, fortified functions, read-only relocations bound at start);
# without -g: the package's binaries are stripped, so debugging information
# would only cost build time.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF \
  -DORV_REQUIRE_PACKAGE_TOOLS=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/*.deb)

# Debian's package checker, where it is installed: an error fails the script.
if command -v lintian >/dev/null; then
  echo "package.sh: lintian $deb"
  lintian --display-info --fail-on error "$deb" ||
    { echo "package.sh: lintian found errors in $deb" >&2; exit 1; }
fi
echo "package.sh: made $deb ($(du -h "$deb" | cut -f1))"
echo "package.sh: install it with: sudo apt install ./$deb"
