#!/bin/sh
# Installs the Debian/Ubuntu packages the build and the tests need, if any are missing.
# Needs root or sudo when something has to be installed; does nothing otherwise.
set -eu

# --tests adds what the tests need: GoogleTest, Xvfb and the X11/XTEST headers for the end-to-end
# tests, zlib for the README pictures, dpkg-dev and file for the Debian package step, lintian,
# appstream, desktop-file-utils and mandoc for the checks of the package and of its metadata, desktop
# entry and manual page, clang-format for the format check, strace for the check that nothing is
# opened, valgrind for the memory check.
# --web adds emscripten and the JavaScript parser its emcc needs, for tools/build-web.sh.
# --lint adds clang-tidy for tools/lint.sh; --fuzz adds clang with its libFuzzer runtime for fuzz/;
# --bench adds what bench/run.sh needs (Google Benchmark, valgrind for the instruction counts, Xvfb
# and xdotool for the program's runs, perf to find where time goes).
packages="g++ cmake ninja-build pkg-config libsdl2-dev libstb-dev libpixman-1-dev fonts-dejavu-core python3-fonttools"
for option in "$@"; do
    case "$option" in
    --tests) packages="$packages libgtest-dev xvfb libx11-dev libxtst-dev zlib1g-dev dpkg-dev file lintian appstream desktop-file-utils mandoc clang-format strace valgrind" ;;
    --web) packages="$packages emscripten node-acorn python3" ;;
    --lint) packages="$packages clang-tidy" ;;
    --fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    --bench) packages="$packages libbenchmark-dev valgrind xvfb xdotool linux-perf python3" ;;
    *)
        echo "usage: $0 [--tests] [--web] [--lint] [--fuzz] [--bench]" >&2
        exit 2
        ;;
    esac
done

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    run=""
else
    run="sudo"
fi
echo "Installing:$missing"
$run apt-get update
$run env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
