#!/usr/bin/env bash
# Installs what is missing, builds the program without its tests in ./build-deb
# and makes its Debian package there (vanu-logo-manager_VERSION_ARCH.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DVLM_TESTS=OFF >/dev/null
cmake --build build-deb --parallel "$(nproc)" --target vanu-logo-manager
cd build-deb
cpack -G DEB
