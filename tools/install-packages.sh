#!/bin/sh
# Installs the Debian/Ubuntu packages the build and the tests need, if any are missing.
# Needs root or sudo when something has to be installed; does nothing otherwise.
set -eu

# --tests adds what the tests need: GoogleTest, Xvfb, the Openbox window manager and the X11, XTEST
# and Xext (shared-memory screenshots) headers for the end-to-end tests, zlib for the README
# pictures, dpkg-dev and file for the Debian package step, lintian, appstream, desktop-file-utils and
# mandoc for the checks of the package and of its metadata, desktop entry and manual page,
# clang-format for the format check, strace for the check that nothing is opened, valgrind for the
# memory check, debootstrap for the Debian roots in which the tests build with another Debian's
# packages (tools/debian-root.sh: Debian 13's tools, and unstable's raylib).
# --web adds emscripten and the JavaScript parser its emcc needs, and rsvg-convert (librsvg2-bin),
# which renders the page's icons, for tools/build-web.sh.
# --windows adds the MinGW-w64 cross compiler and rsvg-convert (the icon) for tools/build-windows.sh;
# with --tests also Wine (without the 32-bit wine32 that it recommends) for the Windows tests.
# --release adds what tools/release.sh needs: the web and Windows builds' packages, git (the commit's
# tree), dpkg-dev and file (CPack's dependency list for the package);
# with --tests also diffoscope (its report of a difference between two releases) and faketime (the
# second release built at a shifted clock) for the release's reproducibility test.
# --unit adds GoogleTest alone, for the unit tests without the other suites (the Debian 13 root of
# tools/debian-root.sh builds them).
# --e2e adds what the desktop end-to-end tests alone need (GoogleTest, Xvfb, Openbox, the X11, XTEST
# and Xext headers, zlib, strace, valgrind), without the other suites' tools.
# --raylib adds raylib's development package, which the build then uses instead of its bundled
# backend, with Mesa's OpenGL drivers that raylib draws through (Debian packages raylib from its
# unstable suite on: the unstable root of tools/debian-root.sh installs it with --e2e to play it).
# --lint adds clang-tidy for tools/lint.sh; --fuzz adds clang with its libFuzzer runtime for fuzz/;
# --bench adds what bench/run.sh needs (Google Benchmark, valgrind for the instruction counts, Xvfb
# and xdotool for the program's runs, perf to find where time goes).
windows_packages="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 librsvg2-bin"
packages="g++ cmake ninja-build pkg-config libsdl2-dev libstb-dev libpixman-1-dev fonts-dejavu-core python3-fonttools"
e2e_packages="libgtest-dev xvfb openbox libx11-dev libxtst-dev libxext-dev zlib1g-dev strace valgrind"
for option in "$@"; do
    case "$option" in
    --tests) packages="$packages debootstrap $e2e_packages dpkg-dev file lintian appstream desktop-file-utils mandoc clang-format" ;;
    --unit) packages="$packages libgtest-dev" ;;
    --e2e) packages="$packages $e2e_packages" ;;
    --raylib) packages="$packages libraylib-dev libgl1-mesa-dri" ;;
    --web) packages="$packages emscripten node-acorn librsvg2-bin python3" ;;
    --windows) packages="$packages $windows_packages" ;;
    --release) packages="$packages git dpkg-dev file emscripten node-acorn librsvg2-bin python3 $windows_packages" ;;
    --lint) packages="$packages clang-tidy" ;;
    --fuzz) packages="$packages clang libclang-rt-14-dev" ;;
    --bench) packages="$packages libbenchmark-dev valgrind xvfb xdotool linux-perf python3" ;;
    *)
        echo "usage: $0 [--tests] [--unit] [--e2e] [--raylib] [--web] [--windows] [--release] [--lint] [--fuzz] [--bench]" >&2
        exit 2
        ;;
    esac
done

with_tests=false
case " $* " in *" --tests "*) with_tests=true ;; esac
# With --tests, the suites beyond the unit and desktop tests also need:
# - the web build and its end-to-end tests (tests/web): emscripten (node-acorn for its tools),
#   librsvg2-bin for the page's icons, the three browser engines that play the page (Chromium,
#   Firefox ESR, and WebKitGTK's WebDriver with its MiniBrowser, on Xvfb), Java
#   (default-jre-headless) for the Nu HTML checker, and Node with npm (a Node already on PATH, from
#   Debian or not, is used as it is);
# - the Windows build and its tests under Wine (tests/windows): what --windows installs, and Wine;
# - the release test (tests/release): the releases made from a clone, compared by diffoscope, one at
#   a shifted clock (faketime).
if $with_tests; then
    packages="$packages emscripten node-acorn librsvg2-bin chromium firefox-esr webkit2gtk-driver default-jre-headless"
    if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        packages="$packages nodejs npm"
    fi
    packages="$packages $windows_packages wine64"
    packages="$packages git diffoscope-minimal faketime"
fi

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        run=""
    else
        run="sudo"
    fi
    echo "Installing:$missing"
    $run apt-get update
    $run env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

# The web tests' npm packages, exactly as tests/web/package-lock.json pins them, into
# tests/web/node_modules; only when they are missing or the lock file changed since, so that a
# machine that has them needs no network.
if $with_tests; then
    web="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
    if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-package-lock.json"; then
        echo "Installing the npm packages of tests/web"
        (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund)
        cp "$web/package-lock.json" "$web/node_modules/.installed-package-lock.json"
    fi
fi
