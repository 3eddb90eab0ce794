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
# Only the files this build compiles: the web platform needs an emscripten build's database, the
# Windows platform a Windows build's (tools/lint.sh build/windows), and the frame log a benchmark
# build's.
# A Windows build's database (tools/build-windows.sh) names MinGW-w64's compiler: clang finds its C
# headers by itself, its C++ library's headers only when told where they are.
set --
if grep -q 'x86_64-w64-mingw32-g++' "$build/compile_commands.json"; then
    library="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++"
    set -- "--extra-arg=-isystem$library" "--extra-arg=-isystem$library/x86_64-w64-mingw32"
fi
git ls-files 'shell/*.cpp' 'games/*.cpp' 'compat/raylib/*.cpp' | while read -r file; do
    if grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json"; then
        echo "$file"
    fi
done | xargs clang-tidy -p "$build" --quiet "$@"
