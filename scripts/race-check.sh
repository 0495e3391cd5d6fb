#!/usr/bin/env bash
# The race check: the photo view's tests that decode on one thread while a second fits the rows
# already decoded (the load-and-fit tests, the photo view's own and the resamplers'), built with
# ThreadSanitizer in build-tsan/ and run in one process of their own. Tests that start child
# processes stay out, so that a report can only come from the threads of a load: a child forked
# from a threaded parent carries the sanitizer's state along, and the test that runs photo-fit
# under valgrind cannot run under the sanitizer.
#
# usage: scripts/race-check.sh        Exits non-zero on any report of the sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORO_SANITIZE_THREADS=ON \
    -DVANTORO_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --target view_tests -j "$(nproc)"

# A report fails the run at once; halt_on_error keeps the first report readable.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
QT_QPA_PLATFORM=offscreen tests/on_private_bus.sh build-tsan/tests/view/view_tests \
    --gtest_filter='LoadAndFit.*:PhotoView.*:Resample.*:BoxFilter.*:NearestFilter.*'
