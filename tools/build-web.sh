#!/bin/sh
# Builds the web page with emscripten into <build dir>/site (default build/web/site): index.html with
# its style sheet and scripts, vostrelin.js, vostrelin.wasm, the web app manifest with its icons and
# screenshots, the service worker and the notices, for any static server.
#   tools/build-web.sh [build dir [cmake options...]]   e.g. -DVOSTRELIN_WERROR=ON
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/web}
if [ $# -gt 0 ]; then shift; fi
# Debian's emcc finds its JavaScript parser (acorn, Debian package node-acorn) through Node's
# module path; a Node.js that is not Debian's does not look in Debian's folder by itself.
if [ -d /usr/share/nodejs/acorn ]; then
    NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
    export NODE_PATH
fi
# Ninja, which tools/install-packages.sh installs (make may not be there), unless the caller chose a
# generator; a build folder keeps the one it was configured with.
CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
export CMAKE_GENERATOR
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
