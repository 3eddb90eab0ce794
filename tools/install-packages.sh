#!/bin/sh
# Installs the Debian/Ubuntu packages the build and the tests need, if any are missing.
# Needs root or sudo when something has to be installed; does nothing otherwise.
set -eu

packages="g++ cmake ninja-build pkg-config libsdl2-dev libstb-dev libpixman-1-dev fonts-dejavu-core"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages libgtest-dev xvfb libx11-dev libxtst-dev"
fi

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
