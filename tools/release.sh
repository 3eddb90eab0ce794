#!/bin/sh
# Makes the release of the current commit into dist/<version>/, the version being the one that
# CMakeLists.txt's project() names:
#   vostrelin-<version>.tar.gz                 the source (git archive), in a folder vostrelin-<version>
#   vostrelin_<version>_amd64.deb              the Debian package (cpack, as the package tests build it)
#   vostrelin-<version>-windows-x86_64.zip     the Windows program (tools/build-windows.sh)
#   vostrelin-<version>-web.zip                the web page's folder (tools/build-web.sh)
#   SHA256SUMS                                 their checksums, for sha256sum -c
# Everything is built from the commit's own tree, unpacked from that source tarball: changes that
# are not committed are not in a release. Two runs on the same commit make the same bytes, wherever
# the checkout is and whatever the clock, umask, locale, time zone or number of jobs: every time
# stamp is the commit's (SOURCE_DATE_EPOCH), the build folder's path is mapped away from the
# compiled code, and the archives are packed in a fixed order with fixed modes.
#   tools/release.sh [-j <jobs>]       (the builds are in build/release-work/, kept for a look after)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=2
while [ $# -gt 0 ]; do
    case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) echo "usage: $0 [-j <jobs>]" >&2; exit 2 ;;
    esac
done

# CPack gives the folders that it makes itself, and the members of the .deb, the modes that the
# umask leaves; dpkg-buildpackage sets this umask for the same reason.
umask 022

commit=$(git rev-parse --verify HEAD)
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(vostrelin VERSION \([0-9][0-9.]*\) .*/\1/p')
if [ -z "$version" ]; then
    echo "$0: no version in CMakeLists.txt's project()" >&2
    exit 1
fi
# The records of releases name each version once more, with its notes: a new version needs its entry.
changelog=$(git show "$commit:packaging/changelog" | sed -n '1s/^vostrelin (\([^)]*\)).*/\1/p')
metainfo=$(git show "$commit:packaging/org.example.vostrelin.metainfo.xml" |
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -n 1)
if [ "$changelog" != "$version" ] || [ "$metainfo" != "$version" ]; then
    echo "$0: version $version, but the newest entry of packaging/changelog is ${changelog:-none} and of" \
        "packaging/org.example.vostrelin.metainfo.xml ${metainfo:-none}: add the release's entries" >&2
    exit 1
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
CMAKE_BUILD_PARALLEL_LEVEL=$jobs
export SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL
name=vostrelin-$version
dist=$root/dist/$version
work=$root/build/release-work
echo "Release $version of $commit (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH) into $dist"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: the working tree has changes that are not committed; the release leaves them out."
fi
rm -rf "$dist" "$work"
mkdir -p "$dist" "$work"

# The source: the commit's files as git stores them, modes 0644 and 0755 whatever the local git
# configuration, each stamped with the commit's time; gzip -n leaves out the name and the time.
git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$dist/$name.tar.gz"
tar -xzf "$dist/$name.tar.gz" -C "$work"
source=$work/$name

# The compilers write the build's paths into what they make (__FILE__, debug notes): they see
# them as /build instead, the same on every machine.
flags="-ffile-prefix-map=$work=/build"

echo "== the desktop program and its package, from $(date -u +%T)"
# The desktop program and its Debian package. CPack stamps the package's files with
# SOURCE_DATE_EPOCH and gives them the owner root.
cmake -S "$source" -B "$work/desktop" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRELIN_TESTS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
cmake --build "$work/desktop"
cpack -G DEB --config "$work/desktop/CPackConfig.cmake" -B "$work/deb"
cp "$work/deb/vostrelin_${version}_"*.deb "$dist/"

# The Windows program and its zip, and the web page, each by the project's own script.
echo "== the Windows program, from $(date -u +%T)"
"$source/tools/build-windows.sh" "$work/windows" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
cp "$work/windows/$name-windows-x86_64.zip" "$dist/"
echo "== the web page, from $(date -u +%T)"
"$source/tools/build-web.sh" "$work/web" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
python3 "$source/packaging/make_zip.py" "$dist/$name-web.zip" "$work/web/site" "$name-web"

cd "$dist"
sha256sum "$name.tar.gz" vostrelin_"$version"_*.deb "$name-windows-x86_64.zip" "$name-web.zip" >SHA256SUMS
echo "== done at $(date -u +%T); made:"
cat SHA256SUMS
