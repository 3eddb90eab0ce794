#!/bin/sh
# Runs every benchmark from a clean clone and prints the figures of docs/performance.md:
#
#   bench/run.sh [build dir]        (default build/bench; needs tools/install-packages.sh --bench)
#
# Configures a Release build with VOSTRELIN_BENCH, builds the program, the bare SDL2 baseline and the
# benchmarks, then runs Google Benchmark (repetitions, medians), the instruction counts under
# callgrind, and the program against the baseline under Xvfb (pacing, CPU, memory, start-up).
# REPETITIONS (default 5) and SECONDS_PER_RUN (default 10) set the repetitions and the measured time.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/bench}
repetitions=${REPETITIONS:-5}
seconds=${SECONDS_PER_RUN:-10}
out="$build/bench-results"

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOSTRELIN_TESTS=OFF \
    -DVOSTRELIN_BENCH=ON -DVOSTRELIN_FORCE_COMPAT=ON >/dev/null
cmake --build "$build" -j1 --target vostrelin bare_sdl game_bench frame_cost
mkdir -p "$out"

echo "== Google Benchmark ($repetitions repetitions)" >&2
"$build/bench/game_bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 --benchmark_out="$out/game_bench.json" --benchmark_out_format=json >&2

echo "== callgrind: instructions per frame (runs of 200 and 1200 frames)" >&2
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/frame_cost" "$1" "$2" "$3" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
: >"$out/callgrind.txt"
for kind in update draw stand-in; do
    for case in snake/1 snake/100 snake/800 tetromino/empty tetromino/nearly-full bricks/full-wall bricks/empty-wall; do
        short=$(instructions "$case" "$kind" 200)
        long=$(instructions "$case" "$kind" 1200)
        echo "$kind/$case $(((long - short) / 1000))" >>"$out/callgrind.txt"
        [ "$kind" = stand-in ] && break
    done
done
cat "$out/callgrind.txt" >&2

echo "== the program against the bare SDL2 baseline under Xvfb ($repetitions rounds of ${seconds} s)" >&2
python3 "$source_dir/bench/measure_program.py" "$build/vostrelin" "$build/bench/bare_sdl" "$repetitions" "$seconds" \
    "$out/program.json"

python3 "$source_dir/bench/report.py" "$out"
