// Where a frame is paced in the browser. A page cannot block: the browser calls each frame (the
// program hands its frame to emscripten's main loop at its own rate), so a frame's wait is the
// choice of when the browser calls the next one. While the page shows something new or takes
// input, that is the program's own rate. Once it has shown nothing new for a while, or has lost the
// focus, frames come at the rate of a display instead, at which a change that a frame finds would
// be shown no sooner anyway: each frame is a task of the browser's, and on a still screen those
// tasks are all that the page costs. (Animation frames would pace them to the display itself, but
// each one also makes the browser's compositor produce a frame: they cost more than a timer.) The
// first key, pointer, touch, change of focus, size or visibility, or new picture brings the
// program's rate back. Either way a frame's time is the real time elapsed, so the games' clocks
// keep time.
#include <emscripten/emscripten.h>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

namespace
{
// Seconds without a new picture or any input after which the frames slow down, and the time between
// two frames then: a display's frame.
constexpr double StillAfter = 0.5;
constexpr double StillFrameMs = 1000.0 / 60;

struct Pacing {
    double lastChange = 0; // the last new picture or input
    bool slow = false;
};
Pacing pacing; // reset when the window opens or closes
} // namespace

// clang-format off
// The main loop's timing, slowed to a frame every `milliseconds` or given back as the program set
// it, through emscripten's main loop record: its C interface takes whole milliseconds only, and the
// program's rate (144 a second) is not a whole number of them. False when no main loop runs: the
// frames are then not the browser's to pace.
EM_JS(int, pageSlowFrames, (int slow, double milliseconds), {
    var loop = Browser.mainLoop;
    if (!loop.func) {
        return 0;
    }
    var pace = Module.vostrelinPace || (Module.vostrelinPace = {mode: loop.timingMode, value: loop.timingValue});
    if (slow) {
        pace.mode = loop.timingMode;
        pace.value = loop.timingValue;
        _emscripten_set_main_loop_timing(0, milliseconds);
    } else {
        _emscripten_set_main_loop_timing(pace.mode, pace.value);
    }
    return 1;
});
// The browser's next call of the frame at `deadline` (milliseconds on emscripten_get_now's clock).
// Emscripten's main loop waits out its timing from the start of the frame, cut to whole
// milliseconds; half a millisecond more rounds that wait to the nearest instead, so that the frames
// keep the program's rate on average rather than running up to a millisecond early every time.
EM_JS(void, pageNextFrameAt, (double deadline), {
    var loop = Browser.mainLoop;
    if (loop.func && loop.timingMode === 0) {
        _emscripten_set_main_loop_timing(0, deadline - loop.tickStartTime + 0.5);
    }
});
// clang-format on

// Called by the page's listeners below, for every input event the page receives.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrelinInputArrived()
{
    web::wakeUp();
}

// clang-format off
// Listens in the capture phase on the window, so that every input reaches the pacing first,
// whatever element it is for and whoever sent it (the page's touch controls send keys too).
EM_JS(void, pageListenForInput, (int listen), {
    var types = ['keydown', 'keyup', 'pointerdown', 'pointermove', 'pointerup', 'wheel', 'touchstart'];
    var page = Module.vostrelinPacing || (Module.vostrelinPacing = {
        listener: function() { _vostrelinInputArrived(); }
    });
    types.forEach(function(type) {
        if (listen) {
            window.addEventListener(type, page.listener, {capture: true, passive: true});
        } else {
            window.removeEventListener(type, page.listener, {capture: true});
        }
    });
});
// clang-format on

namespace web
{
void choosePace()
{
    const bool slow = !pageFocused() || platform::now() - pacing.lastChange >= StillAfter;
    if (slow != pacing.slow && pageSlowFrames(slow ? 1 : 0, StillFrameMs) != 0) {
        pacing.slow = slow;
    }
}

void wakeUp()
{
    pacing.lastChange = platform::now();
    choosePace();
}

void startPacing()
{
    pacing = Pacing{};
    pacing.lastChange = platform::now();
    pageListenForInput(1);
}

void stopPacing()
{
    pageListenForInput(0);
    if (pacing.slow) {
        pageSlowFrames(0, 0);
    }
    pacing = Pacing{};
}
} // namespace web

namespace platform
{
double now()
{
    return emscripten_get_now() * 1e-3;
}

// Called at the end of a frame that finished before its deadline: the browser calls the next frame
// at that deadline, unless the frames are slow (choosePace, at the end of every frame).
void waitUntil(double deadline)
{
    if (!pacing.slow) {
        pageNextFrameAt(deadline * 1e3);
    }
}
} // namespace platform
