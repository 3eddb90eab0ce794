#!/bin/sh
# A Debian 13 root (trixie, made with debootstrap) in which the tests build the program, the unit
# tests and the web page with Debian 13's own tools (GCC 14, CMake 3.31, emscripten 3.1.69), beside
# the machine's. It is kept in a cache folder outside the clone, which later runs on the machine
# reuse: VOSTRELIN_DEBIAN13_ROOT, by default /var/cache/vostrelin/debian13.
#
#   tools/debian13-root.sh prepare
#     Makes the root when it is missing or was left half made, refreshes it (apt-get update and
#     upgrade inside it) when it is older than a week, and installs inside it, with the project's
#     own tools/install-packages.sh --web --unit, whatever it lacks. Downloads from
#     VOSTRELIN_DEBIAN_MIRROR (by default http://deb.debian.org/debian).
#   tools/debian13-root.sh run BUILD_DIR COMMAND
#     Runs the shell command COMMAND inside the root, as the caller, in the source tree (this
#     clone, read-only, at /vostrelin/source) with BUILD_DIR (made if missing) at /vostrelin/build.
#
# Needs root, or sudo (debootstrap, chroot and mounts). The mounts are made in a mount namespace of
# the command's own (unshare), so they go when it ends, however it ends, and never show outside it:
# runs at the same time do not see one another's. A lock beside the root lets any number of runs
# use it at once, and a prepare change it only when none does.
set -eu

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
root="${VOSTRELIN_DEBIAN13_ROOT:-/var/cache/vostrelin/debian13}"
mirror="${VOSTRELIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
suite=trixie
# Written when the root was made whole, and touched at each refresh.
stamp="$root/.vostrelin-refreshed"
lock="$root.lock"
# What the commands inside see of the caller's environment: nothing but these.
inside_env="PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive"

usage() {
    echo "usage: $0 prepare | run BUILD_DIR COMMAND" >&2
    exit 2
}

# Everything below runs as root; a caller who is not is run again through sudo, and the commands
# of `run` run inside as that caller (VOSTRELIN_DEBIAN13_CALLER, uid:gid), so that what they build is
# theirs.
if [ "$(id -u)" -ne 0 ]; then
    if [ "${1:-}" = run ] && [ $# -ge 2 ]; then
        mkdir -p "$2"
    fi
    exec sudo VOSTRELIN_DEBIAN13_CALLER="$(id -u):$(id -g)" VOSTRELIN_DEBIAN13_ROOT="$root" \
        VOSTRELIN_DEBIAN_MIRROR="$mirror" "$0" "$@"
fi
caller="${VOSTRELIN_DEBIAN13_CALLER:-0:0}"

# In a mount namespace of its own: /proc, /dev, the source tree read-only and, when given, a build
# folder bound into the root, then the command run inside the root as USER (uid:gid).
#   inside USER BUILD_DIR|"" COMMAND
inside() {
    user=$1
    build=$2
    command=$3
    unshare --mount --propagation private sh -eu -c '
        root=$1 source=$2 build=$3 user=$4 environment=$5 command=$6
        mount -t proc proc "$root/proc"
        mount --bind /dev "$root/dev"
        mount --bind "$source" "$root/vostrelin/source"
        mount -o remount,bind,ro "$root/vostrelin/source"
        if [ -n "$build" ]; then
            mount --bind "$build" "$root/vostrelin/build"
        fi
        exec chroot --userspec="$user" "$root" env -i $environment sh -eu -c "cd /vostrelin/source && $command"
    ' inside "$root" "$source_dir" "$build" "$user" "$inside_env" "$command"
}

# Makes the root from nothing, in a folder beside it that takes its place once it is whole.
make_root() {
    echo "Making the Debian 13 root $root (debootstrap $suite from $mirror)"
    rm -rf "$root.new"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
    rm -rf "$root"
    mv "$root.new" "$root"
}

prepare() {
    mkdir -p "$(dirname "$root")"
    # One prepare at a time, and none while a run uses the root (they take the lock shared).
    exec 9>>"$lock"
    flock 9
    if [ ! -f "$stamp" ]; then
        make_root
        fresh=true
    elif [ -n "$(find "$stamp" -mtime +6)" ]; then
        echo "Refreshing the Debian 13 root $root (last refreshed $(date -r "$stamp" +%F))"
        fresh=true
    else
        fresh=false
    fi
    mkdir -p "$root/vostrelin/source" "$root/vostrelin/build"
    # The name server the machine uses now, for apt-get inside.
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if $fresh; then
        inside 0:0 "" "apt-get update && apt-get -y dist-upgrade"
    fi
    # The project's own installer, as a user of Debian 13 runs it: it installs only what is missing.
    inside 0:0 "" "tools/install-packages.sh --web --unit"
    if $fresh; then
        touch "$stamp"
    fi
}

run() {
    build=$1
    command=$2
    [ -f "$stamp" ] || {
        echo "$0: no Debian 13 root in $root: run $0 prepare first" >&2
        exit 1
    }
    mkdir -p "$build"
    build="$(cd "$build" && pwd)"
    exec 9>>"$lock"
    flock -s 9
    inside "$caller" "$build" "$command"
}

[ $# -ge 1 ] || usage
case "$1" in
prepare)
    [ $# -eq 1 ] || usage
    prepare
    ;;
run)
    [ $# -eq 3 ] || usage
    run "$2" "$3"
    ;;
*) usage ;;
esac
