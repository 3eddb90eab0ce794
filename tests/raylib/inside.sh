#!/bin/sh
# Runs inside the Debian unstable root (tools/debian-root.sh unstable run), in the source tree,
# with the build folder at /vostrelin/build:
#   build          the program and the desktop's end-to-end tests built against Debian's raylib
#                  (libraylib-dev), warnings as errors, in /vostrelin/build/e2e; the configure step
#                  must say that it took that raylib, in the version the package holds;
#   header         the bundled backend's raylib.h checked against that raylib's own header
#                  (compat_declarations.py): each of a few wrong declarations must fail the check,
#                  and the header itself must pass it;
#   e2e FILTER...  the end-to-end cases that each gtest FILTER names, each filter at least one,
#                  none skipped, against the program built over that raylib.
set -eu

build=/vostrelin/build
e2e=$build/e2e

# The raylib that Debian's package holds, as its upstream version: 6.0 for 6.0+ds-2.
packaged_raylib() {
    dpkg-query -W -f='${Version}' libraylib-dev | sed -e 's/^[0-9]*://' -e 's/[+~-].*//'
}

case "${1:-}" in
build)
    log=$build/configure.log
    status=0
    cmake -S . -B "$e2e" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRELIN_WERROR=ON -DVOSTRELIN_TESTS=OFF \
        -DVOSTRELIN_E2E_TESTS=ON >"$log" 2>&1 || status=$?
    cat "$log"
    [ "$status" -eq 0 ] || exit "$status"
    packaged=$(packaged_raylib)
    echo "Debian $(cat /etc/debian_version): $(g++ --version | head -n 1), $(cmake --version | head -n 1)," \
        "libraylib-dev $(dpkg-query -W -f='${Version}' libraylib-dev)"
    # CMake's package of raylib reports 6.0.0 where Debian's version says 6.0.
    if ! grep -Eq "^-- raylib backend: system raylib ${packaged}(\.0)*( |\$)" "$log"; then
        echo "inside.sh: the configure step did not take the system raylib $packaged (above)" >&2
        exit 1
    fi
    cmake --build "$e2e" -j2
    ;;
header)
    header=$build/header
    mkdir -p "$header"
    # The raylib functions that the program calls: the symbols its own code (the shell and the
    # games) leaves undefined and raylib's library defines.
    nm --defined-only --dynamic --format=just-symbols "$(find /usr/lib -name 'libraylib.so.*' | head -n 1)" |
        sort -u >"$header/raylib-symbols.txt"
    nm --undefined-only --format=just-symbols "$e2e/libvostrelin_code.a" | sort -u >"$header/undefined.txt"
    comm -12 "$header/raylib-symbols.txt" "$header/undefined.txt" >"$header/used.txt"
    [ -s "$header/used.txt" ] || {
        echo "inside.sh: found no raylib function that the program calls" >&2
        exit 1
    }
    echo "The program calls these raylib functions: $(tr '\n' ' ' <"$header/used.txt")"
    # check HEADER NAME: whether the declarations of HEADER pass the check against <raylib.h>.
    check() {
        python3 tests/raylib/compat_declarations.py "$1" "$header/used.txt" "$header/$2.cpp" &&
            g++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only "$header/$2.cpp" 2>"$header/$2.log"
    }
    # Each a fault the check exists for, made in a copy of the header; the check must refuse it.
    #   name | sed expression
    failed=false
    while IFS='|' read -r name edit; do
        sed -e "$edit" compat/raylib/raylib.h >"$header/$name.h"
        if cmp -s compat/raylib/raylib.h "$header/$name.h"; then
            echo "inside.sh: the wrong declaration '$name' changed nothing in raylib.h ($edit)" >&2
            failed=true
        elif check "$header/$name.h" "$name" >/dev/null 2>&1; then
            echo "inside.sh: the check let the wrong declaration '$name' through ($edit)" >&2
            failed=true
        fi
    done <<'EOF'
parameter-type|s/^bool IsKeyPressed(int key);/bool IsKeyPressed(unsigned int key);/
parameter-constness|s/^Vector2 MeasureTextEx(Font font, const char \*text,/Vector2 MeasureTextEx(Font font, char *text,/
return-type|s/^float GetFrameTime(void);/double GetFrameTime(void);/
parameter-count|s/^void DrawFPS(int posX, int posY);/void DrawFPS(int posX, int posY, int fontSize);/
not-in-raylib|s/^void EndDrawing(void);/void EndDrawing(void);\nvoid EndDrawingTwice(void);/
member-type|/^typedef struct Vector2 {/,/^} Vector2;/s/^    float y;/    double y;/
member-order|/^typedef struct Vector2 {/,/^} Vector2;/{s/^    float x;/    float @;/;s/^    float y;/    float x;/;s/@/y/}
member-missing|/^typedef struct Rectangle {/,/^} Rectangle;/{/^    float height;/d}
alias|s/^typedef Texture Texture2D;/typedef Image Texture2D;/
enumerator-value|s/^    KEY_A = 65,/    KEY_A = 97,/
colour|s/^#define RED VOSTRELIN_COLOR(230, 41, 55, 255)/#define RED VOSTRELIN_COLOR(230, 41, 56, 255)/
EOF
    $failed && exit 1
    if ! check compat/raylib/raylib.h raylib; then
        cat "$header/raylib.log" >&2
        echo "inside.sh: compat/raylib/raylib.h does not declare everything as raylib $(packaged_raylib) does (above)" >&2
        exit 1
    fi
    echo "compat/raylib/raylib.h declares everything as raylib $(packaged_raylib) does"
    ;;
e2e)
    shift
    [ $# -ge 1 ] || {
        echo "usage: $0 e2e FILTER..." >&2
        exit 2
    }
    for filter in "$@"; do
        if ! "$e2e/tests/e2e_tests" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  '; then
            echo "inside.sh: no end-to-end case matches $filter" >&2
            exit 1
        fi
    done
    filters=$(echo "$@" | tr ' ' ':')
    output=$build/e2e-$$.log
    status=0
    "$e2e/tests/e2e_tests" --gtest_filter="$filters" >"$output" 2>&1 || status=$?
    cat "$output"
    if grep -q '^\[  SKIPPED \]' "$output"; then
        echo "inside.sh: a case was skipped (above)" >&2
        status=1
    fi
    rm -f "$output"
    exit "$status"
    ;;
*)
    echo "usage: $0 build | header | e2e FILTER..." >&2
    exit 2
    ;;
esac
