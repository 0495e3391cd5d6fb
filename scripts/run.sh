#!/usr/bin/env bash
# Installs what is missing, builds Vantoro in Release and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# build/ is shared with the test command. The tests and benchmarks need its packages: without them
# the program is built alone, and the test command turns them on again. A configured build/ is
# configured again only when that choice changes; the build itself reruns cmake when a CMake file
# changed.
if scripts/install-deps.sh --test --check; then tests=ON; else tests=OFF; fi
if [[ ! -f build/build.ninja ]] ||
    ! grep -qx "VANTORO_BUILD_TESTS:BOOL=$tests" build/CMakeCache.txt ||
    ! grep -qx "VANTORO_BUILD_BENCH:BOOL=$tests" build/CMakeCache.txt; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORO_BUILD_TESTS=$tests \
        -DVANTORO_BUILD_BENCH=$tests >/dev/null
fi
cmake --build build -j "$(nproc)" --target vantoro
exec build/app/vantoro-launch "$@"
