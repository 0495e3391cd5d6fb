#!/usr/bin/env bash
# Fails when a tracked C++ file is not laid out as .clang-format says (`clang-format -i FILE` lays
# it out). Formatters of different versions read the same style differently, so the layout is
# pinned to one version, the one the team and CI work with; with another version the check says so
# and passes, since a user's formatter is no fault of the user's build.
set -euo pipefail
cd "$(dirname "$0")/.."

pinned=14
found=$(clang-format --version 2>/dev/null | grep -oE 'version [0-9]+' | grep -oE '[0-9]+' || true)
if [[ "$found" != "$pinned" ]]; then
    echo "layout check skipped: it is pinned to clang-format $pinned, this is ${found:-none}"
    exit 0
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
