#!/bin/sh
# Compares two releases of the same commit, FIRST and SECOND (their dist/<version>/ folders): both
# hold the same artefacts, each the same bytes in both, and each folder's SHA256SUMS checks out. On a
# difference, diffoscope's report of it, and failure. An artefact named in KNOWN_DIFFERENT (none
# today) would be listed as not reproducible rather than compared.
#   compare.sh FIRST SECOND
set -eu
first=$1 second=$2
known_different=""
status=0

for dir in "$first" "$second"; do
    echo "sha256sum -c in $dir:"
    (cd "$dir" && sha256sum -c SHA256SUMS) || status=1
done

first_files=$(cd "$first" && ls -A)
second_files=$(cd "$second" && ls -A)
if [ "$first_files" != "$second_files" ]; then
    echo "The releases hold different files:"
    echo "  first: $(echo "$first_files" | tr "\n" " ")"
    echo "  second: $(echo "$second_files" | tr "\n" " ")"
    exit 1
fi
# The four artefacts and their checksums, nothing else.
expected_count=5
if [ "$(echo "$first_files" | wc -l)" -ne "$expected_count" ]; then
    echo "Expected $expected_count files in a release, found: $(echo "$first_files" | tr "\n" " ")"
    status=1
fi

for file in $first_files; do
    case " $known_different " in
    *" $file "*)
        echo "NOT REPRODUCIBLE (known): $file"
        continue
        ;;
    esac
    if cmp -s "$first/$file" "$second/$file"; then
        echo "same bytes: $file"
    else
        echo "DIFFERENT: $file; diffoscope's report:"
        diffoscope --no-progress --text - "$first/$file" "$second/$file" || true
        status=1
    fi
done
echo "Not reproducible: ${known_different:-nothing}"
exit $status
