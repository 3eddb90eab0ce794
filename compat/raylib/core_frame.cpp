// A frame's end: the open render target is finished, the screen presented, the rest of the frame
// waited out, the frame timed and the input of the next frame taken in, in that order.
#include <algorithm>
#include <cmath>

#include "backend.h"
#include "frame_log.h"
#include "platform.h"

namespace
{
constexpr int FpsAverageFrames = 30;

double targetFrame = 0; // seconds; 0 runs frames as fast as they come
double frameStart = 0;
double deadline = 0; // when the frame being drawn is due to end
float frameTime = 0;
std::array<float, FpsAverageFrames> recentFrames{};
std::size_t recentIndex = 0;
compat::ScreenFrame screen;
} // namespace

namespace compat
{

void startFrameClock()
{
    frameStart = platform::now();
    deadline = frameStart;
}

int averageFps()
{
    float total = 0;
    for (const float t : recentFrames) {
        total += t;
    }
    return total > 0 ? static_cast<int>(std::lround(FpsAverageFrames / total)) : 0;
}

void clearScreen(Color color)
{
    screen.clear = color;
    screen.copyCount = 0;
    screen.copies = {};
}

void addScreenCopy(const ScreenCopy &copy)
{
    if (screen.copyCount < ScreenFrame::MaxCopies) {
        screen.copies[static_cast<std::size_t>(screen.copyCount++)] = copy;
    }
}

} // namespace compat

void SetTargetFPS(int fps)
{
    targetFrame = fps > 0 ? 1.0 / fps : 0;
}

float GetFrameTime(void)
{
    return frameTime;
}

void BeginDrawing(void)
{
    compat::finishRenderTarget();
    // The screen keeps its colour until it is cleared again; its copies are drawn anew each frame.
    screen.copyCount = 0;
    screen.copies = {};
}

void EndDrawing(void)
{
    if (!compat::window.ready) {
        return;
    }
    compat::finishRenderTarget();
    platform::present(screen);
    frameLog::presented();

    // Frames are due at fixed steps from one another: a wake-up that came late shortens the next
    // wait rather than lengthening every frame after it. A frame that ran past its time starts the
    // steps again from its own end, so that no burst of short frames makes up for it.
    deadline += targetFrame;
    if (platform::now() < deadline) {
        platform::waitUntil(deadline);
    }
    const double now = platform::now();
    if (now > deadline + targetFrame) {
        deadline = now;
    }
    frameTime = static_cast<float>(now - frameStart);
    frameStart = now;
    frameLog::frameEnded();
    recentFrames[recentIndex] = frameTime;
    recentIndex = (recentIndex + 1) % FpsAverageFrames;

    compat::startInputFrame();
    platform::pollEvents();
}
