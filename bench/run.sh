#!/bin/sh
# Runs every benchmark from a clean clone and prints the figures of docs/performance.md:
#
#   bench/run.sh [build dir]        (default build/bench; needs tools/install-packages.sh --bench)
#
# Configures a Release build with VOSTRELIN_BENCH, builds the program, the bare SDL2 baseline and the
# benchmarks, then runs three parts and prints their tables (bench/report.py):
#   games    Google Benchmark (REPETITIONS, default 5) and the instruction counts under callgrind;
#   program  the program's screens against the bare SDL2 baseline under Xvfb: CPU of the program and
#            of the display server, pacing, memory, start-up (ROUNDS, default 3, of SECONDS_PER_SCREEN,
#            default 2, per screen);
#   web      the web page in headless Chromium against the bare page (bench/bare_page.html), its first
#            picture cold and warm beside the bare page's, with both ratios, and beside the bare page's
#            answered by a service worker (bench/bare_page_worker.js) (ROUNDS of WEB_SECONDS_PER_SCREEN, default 3), when
#            emscripten, Chromium and the web tests' npm packages (tests/web/node_modules, from
#            tools/install-packages.sh --tests) are there; skipped with a note otherwise.
#   windows  the Windows program (cross-built with MinGW-w64) under Wine on the same kind of display,
#            against the same baseline, in a Wine prefix made for the run (for information: Wine is
#            not Windows), when MinGW-w64 and wine64 are there (tools/install-packages.sh --tests).
# PARTS (default "games program web windows") chooses the parts; e.g. PARTS=program bench/run.sh.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/bench}
repetitions=${REPETITIONS:-5}
rounds=${ROUNDS:-3}
seconds=${SECONDS_PER_SCREEN:-2}
web_seconds=${WEB_SECONDS_PER_SCREEN:-3}
parts=${PARTS:-games program web windows}
out="$build/bench-results"

wants() {
    case " $parts " in *" $1 "*) return 0 ;; *) return 1 ;; esac
}

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRELIN_TESTS=OFF \
    -DVOSTRELIN_BENCH=ON -DVOSTRELIN_FORCE_COMPAT=ON >&2
cmake --build "$build" -j1 --target vostrelin bare_sdl game_bench frame_cost game_layout_file >&2
mkdir -p "$out"
rm -f "$out/game_bench.json" "$out/callgrind.txt" "$out/program.json" "$out/web.json" "$out/windows.json"

if wants games; then
    echo "== Google Benchmark ($repetitions repetitions)" >&2
    "$build/bench/game_bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.2 --benchmark_out="$out/game_bench.json" --benchmark_out_format=json >&2

    echo "== callgrind: instructions per frame (runs of 200 and 1200 frames)" >&2
    instructions() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/frame_cost" "$1" "$2" "$3" 2>&1 |
            sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
    }
    : >"$out/callgrind.txt.part"
    for kind in update draw stand-in; do
        for case in snake/1 snake/100 snake/800 tetromino/empty tetromino/nearly-full bricks/full-wall bricks/empty-wall; do
            short=$(instructions "$case" "$kind" 200)
            long=$(instructions "$case" "$kind" 1200)
            echo "$kind/$case $(((long - short) / 1000))" >>"$out/callgrind.txt.part"
            [ "$kind" = stand-in ] && break
        done
    done
    mv "$out/callgrind.txt.part" "$out/callgrind.txt"
    cat "$out/callgrind.txt" >&2
fi

if wants program; then
    echo "== the program's screens against the bare SDL2 baseline under Xvfb ($rounds rounds of ${seconds} s)" >&2
    python3 "$source_dir/bench/measure_program.py" "$build/vostrelin" "$build/bench/bare_sdl" "$rounds" "$seconds" \
        "$out/program.json"
fi

if wants web; then
    chromium=${VOSTRELIN_CHROMIUM:-/usr/bin/chromium}
    if ! command -v emcmake >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1 || [ ! -x "$chromium" ] ||
        [ ! -f "$source_dir/tests/web/node_modules/playwright-core/package.json" ]; then
        echo "== web: skipped (needs emscripten, node, Chromium and tests/web/node_modules: tools/install-packages.sh --tests)" >&2
    else
        echo "== the web page in headless Chromium ($rounds rounds of ${web_seconds} s)" >&2
        if ! "$source_dir/tools/build-web.sh" "$build/web" >"$out/web-build.log" 2>&1; then
            echo "== web: skipped, the page did not build (see $out/web-build.log)" >&2
        elif ! VOSTRELIN_GAME_LAYOUT="$build/game-layout.json" node "$source_dir/bench/measure_web.mjs" \
            "$build/web/site" "$rounds" "$web_seconds" "$out/web.json"; then
            rm -f "$out/web.json"
            echo "== web: not measured (see the messages above)" >&2
        fi
    fi
fi

if wants windows; then
    wine=/usr/lib/wine/wine64
    if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || [ ! -x "$wine" ]; then
        echo "== windows: skipped (needs MinGW-w64 and wine64: tools/install-packages.sh --tests)" >&2
    else
        echo "== the Windows program under Wine against the same baseline ($rounds rounds of ${seconds} s)" >&2
        "$source_dir/tools/build-windows.sh" "$build/windows" -DVOSTRELIN_BENCH=ON >"$out/windows-build.log" 2>&1
        prefix="$(cd "$build" && pwd)/wineprefix"
        wine_prefix() {
            cmake -DWINE="$wine" -DWINESERVER=/usr/lib/wine/wineserver -DPREFIX="$prefix" -DMODE="$1" \
                -P "$source_dir/tests/windows/wine_prefix.cmake" >&2
        }
        wine_prefix make
        WINEPREFIX="$prefix" WINEDEBUG=-all PROGRAM_RUNNER="$wine" python3 "$source_dir/bench/measure_program.py" \
            "$build/windows/vostrelin.exe" "$build/bench/bare_sdl" "$rounds" "$seconds" "$out/windows.json" ||
            echo "== windows: not measured" >&2
        wine_prefix stop
    fi
fi

python3 "$source_dir/bench/report.py" "$out"
