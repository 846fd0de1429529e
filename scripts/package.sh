#!/usr/bin/env bash
# Installs what is missing, builds the program without its tests in ./build-deb
# and makes its Debian package there (vanu-logo-manager_VERSION_ARCH.deb), then
# checks it with lintian: an error fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
# Debian's hardening flags, as a package built by dpkg-buildpackage gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DVLM_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb --parallel "$(nproc)" --target vanu-logo-manager
cd build-deb
cpack -G DEB
for deb in *.deb; do
  echo "lintian $deb:"
  lintian --fail-on error "$deb"
done
