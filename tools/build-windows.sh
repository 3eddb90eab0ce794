#!/bin/sh
# Cross-builds the Windows program with MinGW-w64 into <build dir> (default build/windows):
# vostrelin.exe and the zip to hand out, vostrelin-<version>-windows-x86_64.zip. Further arguments
# go to CMake (bench/run.sh adds -DVOSTRELIN_BENCH=ON).
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/windows}
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "$@"
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
ls "$dir"/vostrelin-*-windows-x86_64.zip
