#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

# The layout first, so a difference fails at once (with the formatter version it is pinned to).
scripts/layout-check.sh
# The files the README names are there.
scripts/readme-check.sh

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORO_BUILD_TESTS=ON \
    -DVANTORO_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The photo view's tests once more under AddressSanitizer and UndefinedBehaviorSanitizer: the
# decoders and the loader meet every kind of broken file there. Only that executable is built, so
# ctest skips the placeholders of the others, and the private-bus check, whose executables are not
# built there.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORO_SANITIZE=ON \
    -DVANTORO_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --target view_tests -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '_NOT_BUILT$|^PrivateBus\.'
