#!/bin/sh
# Runs inside the Debian 13 root (tools/debian-root.sh debian13 run), in the source tree, with the build
# folder at /vostrelin/build:
#   web    the page, built with Debian 13's emscripten by the project's own script, into
#          /vostrelin/build/web/site (tests/web/build_site.cmake checks that it holds the page);
#   unit   the program and the unit tests (plain and sanitized, and the soaks) built with Debian 13's
#          GCC and warnings as errors in /vostrelin/build/unit, and the tests run.
# Either way CMake must configure without a warning.
set -eu

# configure LOG COMMAND...: runs the configure step into LOG, shows it, and fails if it warned.
configure() {
    log=$1
    shift
    status=0
    "$@" >"$log" 2>&1 || status=$?
    cat "$log"
    [ "$status" -eq 0 ] || exit "$status"
    if grep -q "CMake [A-Za-z ]*Warning" "$log"; then
        echo "inside.sh: CMake $(cmake --version | head -n 1 | cut -d' ' -f3) warned while configuring (above)" >&2
        exit 1
    fi
}

build=/vostrelin/build
echo "Debian $(cat /etc/debian_version): $(g++ --version | head -n 1), $(cmake --version | head -n 1)"
case "${1:-}" in
web)
    echo "$(emcc --version | head -n 1)"
    configure "$build/web-configure.log" cmake -DSOURCE_DIR=/vostrelin/source -DBUILD_DIR="$build/web" -DWERROR=ON \
        -P tests/web/build_site.cmake
    ;;
unit)
    configure "$build/unit-configure.log" cmake -S . -B "$build/unit" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVOSTRELIN_WERROR=ON -DVOSTRELIN_TESTS=ON
    cmake --build "$build/unit" -j2
    ctest --test-dir "$build/unit" -j2 --output-on-failure --no-tests=error
    ;;
*)
    echo "usage: $0 web|unit" >&2
    exit 2
    ;;
esac
