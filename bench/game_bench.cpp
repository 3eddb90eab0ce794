// Per-frame cost of each game's update and of its draw submission, through the scripted stand-in
// for raylib with its recorder off. Two references run in the same invocation: the stand-in's own
// frame (a key tap and the end of the frame), which every update figure includes, and one
// rectangle through the stand-in, the unit a draw's cost grows by.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/frame_cases.h"
#include "shell/canvas.h"
#include "tests/support/fake_raylib.h"

namespace
{
void standIn(benchmark::State &state)
{
    for (auto _ : state) {
        standInFrame();
    }
}

void oneRectangle(benchmark::State &state)
{
    int x = 0;
    for (auto _ : state) {
        DrawRectangle(x & 511, 16, 16, 16, DARKGRAY);
        ++x;
    }
}

void update(benchmark::State &state, const FrameCase *frameCase)
{
    frameCase->prepare();
    for (auto _ : state) {
        frameCase->update();
    }
}

void draw(benchmark::State &state, const FrameCase *frameCase)
{
    frameCase->prepare();
    state.counters["draw_calls"] = static_cast<double>(drawCallsOf(*frameCase));
    for (auto _ : state) {
        frameCase->draw();
    }
}
} // namespace

int main(int argc, char **argv)
{
    fake::reset();
    fake::setRecording(false);
    buildUiFont();

    benchmark::RegisterBenchmark("reference/stand-in-frame", standIn);
    benchmark::RegisterBenchmark("reference/rectangle", oneRectangle);
    for (const FrameCase &frameCase : frameCases()) {
        benchmark::RegisterBenchmark((std::string("update/") + frameCase.name).c_str(), update, &frameCase);
        benchmark::RegisterBenchmark((std::string("draw/") + frameCase.name).c_str(), draw, &frameCase);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unloadUiFont();
    return 0;
}
