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
# Only the files this build compiles: the web platform needs an emscripten build's database
# (tools/lint.sh build/web), the Windows platform a Windows build's (tools/lint.sh build/windows),
# and the frame log a benchmark build's.
# A Windows build's database (tools/build-windows.sh) names MinGW-w64's compiler: clang finds its C
# headers by itself, its C++ library's headers only when told where they are.
set --
if grep -q 'x86_64-w64-mingw32-g++' "$build/compile_commands.json"; then
    library="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++"
    set -- "--extra-arg=-isystem$library" "--extra-arg=-isystem$library/x86_64-w64-mingw32"
fi
# An emscripten build's database names em++, whose target and system headers clang must be told of.
# clang-tidy 14 then takes the headers' extern declarations of the program's globals for variables
# dynamically initialised in a header (bugprone-dynamic-static-initializers fires on a declaration
# that initialises nothing), so that check is left to the other builds' runs, which see the same
# headers.
if grep -q '/em++ ' "$build/compile_commands.json"; then
    sysroot="$(em-config CACHE)/sysroot"
    set -- "--extra-arg=--target=wasm32-unknown-emscripten" "--extra-arg=--sysroot=$sysroot" \
        "--extra-arg=-isystem$sysroot/include/c++/v1" "--extra-arg=-isystem$sysroot/include" \
        "--checks=-bugprone-dynamic-static-initializers"
fi
git ls-files 'shell/*.cpp' 'games/*.cpp' 'compat/raylib/*.cpp' | while read -r file; do
    if grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json"; then
        echo "$file"
    fi
done | xargs clang-tidy -p "$build" --quiet "$@"
