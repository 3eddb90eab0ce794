// frame_cost <case> <update|draw|stand-in> <frames>: runs one workload of game_bench for a number
// of frames and nothing else, for an instruction count under callgrind. Two runs with different
// frame counts give the instructions of one frame, free of start-up and of the machine's load:
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null frame_cost snake/800 update 1000
//
// Cases: snake/1 snake/100 snake/800 tetromino/empty tetromino/nearly-full bricks/full-wall
// bricks/empty-wall.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/frame_cases.h"
#include "shell/canvas.h"
#include "tests/support/fake_raylib.h"

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: frame_cost <case> <update|draw|stand-in> <frames>\n", stderr);
        return 2;
    }
    const FrameCase *frameCase = findFrameCase(argv[1]);
    const long frames = std::strtol(argv[3], nullptr, 10);
    const bool isUpdate = std::strcmp(argv[2], "update") == 0;
    const bool isDraw = std::strcmp(argv[2], "draw") == 0;
    const bool isStandIn = std::strcmp(argv[2], "stand-in") == 0;
    if (frameCase == nullptr || frames < 0 || (!isUpdate && !isDraw && !isStandIn)) {
        std::fputs("frame_cost: unknown case or kind, or a negative frame count\n", stderr);
        return 2;
    }
    fake::reset();
    fake::setRecording(false);
    buildUiFont();
    frameCase->prepare();
    for (long i = 0; i < frames; ++i) {
        if (isUpdate) {
            frameCase->update();
        } else if (isDraw) {
            frameCase->draw();
        } else {
            standInFrame();
        }
    }
    unloadUiFont();
    return 0;
}
