#!/bin/sh
# Debian roots (made with debootstrap) in which the tests build and run the program with another
# Debian's packages than the machine's. Each is kept in a cache folder outside the clone, which
# later runs on the machine reuse:
#   debian13  Debian 13 (trixie): the program, the unit tests and the web page built with its own
#             tools (GCC 14, CMake 3.31, emscripten 3.1.69), beside the machine's;
#             VOSTRELIN_DEBIAN13_ROOT, by default /var/cache/vostrelin/debian13.
#   unstable  Debian unstable (sid), which packages raylib: the program built against that raylib
#             and played by the desktop's end-to-end tests;
#             VOSTRELIN_UNSTABLE_ROOT, by default /var/cache/vostrelin/unstable.
#
#   tools/debian-root.sh ROOT prepare
#     Makes the root when it is missing or was left half made, refreshes it (apt-get update and
#     upgrade inside it) when it is older than a week, and installs inside it, with the project's
#     own tools/install-packages.sh, whatever it lacks of what that root is for. Downloads from
#     VOSTRELIN_DEBIAN_MIRROR (by default http://deb.debian.org/debian).
#   tools/debian-root.sh ROOT run BUILD_DIR COMMAND
#     Runs the shell command COMMAND inside the root, as the caller, in the source tree (this
#     clone, read-only, at /vostrelin/source) with BUILD_DIR (made if missing) at /vostrelin/build.
#
# Needs root, or sudo (debootstrap, chroot and mounts). The mounts are made in a mount namespace of
# the command's own (unshare), so they go when it ends, however it ends, and never show outside it:
# runs at the same time do not see one another's. A lock beside each root lets any number of runs
# use it at once, and a prepare change it only when none does.
set -eu

usage() {
    echo "usage: $0 debian13|unstable prepare | debian13|unstable run BUILD_DIR COMMAND" >&2
    exit 2
}

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
mirror="${VOSTRELIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
[ $# -ge 2 ] || usage
name=$1
shift
case "$name" in
debian13)
    title="Debian 13"
    suite=trixie
    root="${VOSTRELIN_DEBIAN13_ROOT:-/var/cache/vostrelin/debian13}"
    install_options="--web --unit"
    # Its runs need nothing from outside the root, and may use the network as the machine does.
    own_network=false
    ;;
unstable)
    title="Debian unstable"
    suite=unstable
    root="${VOSTRELIN_UNSTABLE_ROOT:-/var/cache/vostrelin/unstable}"
    install_options="--raylib --e2e"
    # Its runs start X servers, which listen on abstract sockets named by their display number
    # alone: these are per network namespace, so without a namespace of its own a server in the
    # root and one outside could take the same name, and a client reach the other's. A run needs
    # no network.
    own_network=true
    ;;
*) usage ;;
esac
# Written when the root was made whole, and touched at each refresh.
stamp="$root/.vostrelin-refreshed"
lock="$root.lock"
# What the commands inside see of the caller's environment: nothing but these.
inside_env="PATH=/usr/local/bin:/usr/bin:/bin HOME=/tmp LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive"

# Everything below runs as root; a caller who is not is run again through sudo, and the commands
# of `run` run inside as that caller (VOSTRELIN_ROOT_CALLER, uid:gid), so that what they build is
# theirs.
if [ "$(id -u)" -ne 0 ]; then
    if [ "${1:-}" = run ] && [ $# -ge 2 ]; then
        mkdir -p "$2"
    fi
    exec sudo VOSTRELIN_ROOT_CALLER="$(id -u):$(id -g)" VOSTRELIN_DEBIAN13_ROOT="${VOSTRELIN_DEBIAN13_ROOT:-}" \
        VOSTRELIN_UNSTABLE_ROOT="${VOSTRELIN_UNSTABLE_ROOT:-}" VOSTRELIN_DEBIAN_MIRROR="$mirror" "$0" "$name" "$@"
fi
caller="${VOSTRELIN_ROOT_CALLER:-0:0}"

# In a mount namespace of its own (and a network namespace of its own where the root's runs need
# one): /proc, /dev, the source tree read-only and, when given, a build folder bound into the root,
# then the command run inside the root as USER (uid:gid).
#   inside USER BUILD_DIR|"" NETWORK(true|false) COMMAND
inside() {
    user=$1
    build=$2
    network=$3
    command=$4
    namespaces="--mount"
    if $network; then
        namespaces="--mount --net"
    fi
    unshare $namespaces --propagation private sh -eu -c '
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
    echo "Making the $title root $root (debootstrap $suite from $mirror)"
    rm -rf "$root.new"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
    if [ "$suite" = unstable ]; then
        # Unstable's Release file on a mirror may be past the date it declares itself valid until
        # (a mirror that is not refreshed every few days); apt inside accepts it all the same.
        # debootstrap itself checks the file's signature and not that date.
        echo 'Acquire::Check-Valid-Until "false";' >"$root.new/etc/apt/apt.conf.d/90vostrelin-valid-until"
    fi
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
        echo "Refreshing the $title root $root (last refreshed $(date -r "$stamp" +%F))"
        fresh=true
    else
        fresh=false
    fi
    mkdir -p "$root/vostrelin/source" "$root/vostrelin/build"
    # The name server the machine uses now, for apt-get inside.
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if $fresh; then
        inside 0:0 "" false "apt-get update && apt-get -y dist-upgrade"
    fi
    # The project's own installer, as a user of that Debian runs it: it installs only what is missing.
    inside 0:0 "" false "tools/install-packages.sh $install_options"
    if $fresh; then
        touch "$stamp"
    fi
}

run() {
    build=$1
    command=$2
    [ -f "$stamp" ] || {
        echo "$0: no $title root in $root: run $0 $name prepare first" >&2
        exit 1
    }
    mkdir -p "$build"
    build="$(cd "$build" && pwd)"
    exec 9>>"$lock"
    flock -s 9
    inside "$caller" "$build" "$own_network" "$command"
}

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
