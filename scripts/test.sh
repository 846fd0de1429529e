#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the artwork, builds, gives
# each fuzz target a short run, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

echo "Checking the formatting (clang-format, the repository's .clang-format) ..."
find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

echo "Checking that the artwork generator draws the committed files ..."
python3 tools/artwork/generate.py --check

scripts/build.sh

echo "Fuzz targets: their kept inputs, then 2000 executions each ..."
fuzz/run.sh -n 2000

cd build
ctest --output-on-failure --timeout 300
