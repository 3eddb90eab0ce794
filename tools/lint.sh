#!/bin/sh
# Runs clang-tidy (.clang-tidy) over the project's own sources with a build's compile database:
#   tools/lint.sh [build folder]      (default: build/test; configure it first)
# Exits non-zero on any finding.
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/test}"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "no $build/compile_commands.json: configure first, e.g. cmake -S . -B $build -G Ninja" >&2
    exit 2
fi
git ls-files 'shell/*.cpp' 'games/*.cpp' 'compat/raylib/*.cpp' |
    xargs clang-tidy -p "$build" --quiet
