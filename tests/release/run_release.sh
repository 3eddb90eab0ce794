#!/bin/sh
# Clones the repository at SOURCE into CLONE, checks out the commit that SOURCE has checked out, and
# runs the release command there with the umask, the jobs and the command prefix given (faketime,
# say); the time zone and the locale come from the environment.
#   run_release.sh SOURCE CLONE UMASK JOBS [PREFIX...]
set -eu
source=$1 clone=$2 mask=$3 jobs=$4
shift 4
commit=$(git -C "$source" rev-parse --verify HEAD)
rm -rf "$clone"
mkdir -p "$(dirname "$clone")"
git clone --quiet --no-hardlinks "$source" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"
cd "$clone"
umask "$mask"
echo "In $clone: umask $(umask), TZ=${TZ:-}, LC_ALL=${LC_ALL:-}, -j$jobs, ${*:-the real clock}; now $("$@" date)"
exec "$@" tools/release.sh -j "$jobs"
