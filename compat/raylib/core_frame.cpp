// A frame's end: the open render target is finished, the screen presented, the rest of the frame
// waited out, the frame timed and the input of the next frame taken in, in that order.
#include <algorithm>
#include <cmath>

#include "compat/raylib/backend.h"
#include "compat/raylib/frame_log.h"
#include "compat/raylib/platform.h"

namespace
{
constexpr int FpsAverageFrames = 30;

struct FrameClock {
    double targetFrame = 0; // seconds; 0 runs frames as fast as they come
    double frameStart = 0;
    double deadline = 0; // when the frame being drawn is due to end
    float frameTime = 0;
    std::array<float, FpsAverageFrames> recentFrames{};
    std::size_t recentIndex = 0;
};
FrameClock frameClock;
} // namespace

namespace compat
{

void startFrameClock()
{
    frameClock.frameStart = platform::now();
    frameClock.deadline = frameClock.frameStart;
}

void resetFrameClock()
{
    frameClock = FrameClock{};
}

int averageFps()
{
    float total = 0;
    for (const float t : frameClock.recentFrames) {
        total += t;
    }
    return total > 0 ? static_cast<int>(std::lround(FpsAverageFrames / total)) : 0;
}

} // namespace compat

void SetTargetFPS(int fps)
{
    frameClock.targetFrame = fps > 0 ? 1.0 / fps : 0;
}

float GetFrameTime(void)
{
    return frameClock.frameTime;
}

void BeginDrawing(void)
{
    compat::finishRenderTarget();
    compat::startScreen();
}

void EndDrawing(void)
{
    if (!compat::windowReady()) {
        return;
    }
    compat::finishRenderTarget();
    compat::presentScreen();
    frameLog::presented();

    // Frames are due at fixed steps from one another: a wake-up that came late shortens the next
    // wait rather than lengthening every frame after it. A frame that ran past its time starts the
    // steps again from its own end, so that no burst of short frames makes up for it.
    frameClock.deadline += frameClock.targetFrame;
    if (platform::now() < frameClock.deadline) {
        platform::waitUntil(frameClock.deadline);
    }
    const double now = platform::now();
    if (now > frameClock.deadline + frameClock.targetFrame) {
        frameClock.deadline = now;
    }
    frameClock.frameTime = static_cast<float>(now - frameClock.frameStart);
    frameClock.frameStart = now;
    frameLog::frameEnded();
    frameClock.recentFrames[frameClock.recentIndex] = frameClock.frameTime;
    frameClock.recentIndex = (frameClock.recentIndex + 1) % FpsAverageFrames;

    compat::startInputFrame();
    platform::readPads();
    platform::pollEvents();
    compat::inputPolled();
}
