#!/usr/bin/env bash
# Installs what is missing, builds Vantoro in Release and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target vantoro
exec build/app/vantoro-launch
