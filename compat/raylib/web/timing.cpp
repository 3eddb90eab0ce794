// Where a frame is paced in the browser. A page cannot block: the browser calls the page, and the
// page runs the program's frames then. The program hands its frame to emscripten's main loop
// (emscripten_set_main_loop_arg), which calls it on a timer; at the end of every frame the pacing
// tells that loop, through its documented timing call (emscripten_set_main_loop_timing), when to
// call the next one, at one of four paces. Nothing else of emscripten's main loop is touched: it
// runs every frame, so that its pause and resume and its hooks keep working.
//
// While the page shows something new or takes input, and has the focus, the frames run at the
// program's own rate: each is called at the deadline that the frame before it waited for, and runs
// at that time (at most `MaxLag` behind the real time), so the games' clocks keep time and step
// evenly even though a timer fires a little early or late. What a frame presents is held, and put in
// the browser's next animation frame (present.cpp; the first picture since the window opened, at
// once): the display shows no more than one picture per animation frame however often the program's
// frames run. The program runs its first frame itself, before emscripten's main loop calls any.
//
// Once the page has shown nothing new for a while, the frames come less often: each is a task of
// the browser's, and on a still screen those tasks are all that the page costs. Every key, pointer,
// touch, change of focus, size or visibility and new picture brings a faster pace back at once,
// calling a frame that waits for a slower pace at the new pace: so the frames of a still screen are
// there only for a change that the program makes by itself, and they come every second frame of a
// display, which shows such a change at most one display frame later than it could. While a pad is
// plugged in they come at a display's rate: the page learns of a pad's buttons only by sampling them
// in a frame, and must not miss a quick tap. Without the focus nobody plays, and the games pause:
// the frames come at a display's rate only while something changes or input comes (a pointer over
// the page), and otherwise a few times a second. A hidden page still gets its timers (a browser may
// slow them down), so a frame runs to see the focus gone and pause the game. A frame called at a
// slower pace runs at the real time.
//
// When the next frame is due is kept here only, in `Pacing`: the core hands over the deadline of the
// program's frame (waitUntil), and emscripten's main loop is told the wait that follows from it.
#include <emscripten/emscripten.h>

#include <cmath>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

namespace
{
// Seconds without a new picture or any input after which the frames slow down, and the time between
// two frames at each of the slower paces.
constexpr double StillAfter = 0.5;
constexpr double DisplayFrame = 1.0 / 60;
constexpr double StillFrame = 2 * DisplayFrame;
constexpr double BackgroundFrame = 0.1;
// Seconds that a frame may run behind the time it was due and still run at that time: a few display
// frames. A page held up for longer (a busy machine, a tab shown again) runs its next frame at the
// real time instead, and the core starts its steps again from there, as it does for any frame that
// ran past its time.
constexpr double MaxLag = 0.1;

// From the fastest to the slowest.
enum class Pace {
    Program,    // the program's rate: each frame at its deadline
    Display,    // a display's rate
    Still,      // every second frame of a display
    Background, // a few frames a second
};

struct Pacing {
    double lastChange = 0;     // the last new picture or input (real time)
    Pace pace = Pace::Program; // of the next frame
    // When the next frame is due: the deadline that the last frame waited for (`waited`), or the end
    // of the last frame when it did not wait (the next one is due at once).
    double due = 0;
    bool waited = false;
    double lastEnd = 0;   // when the last frame ended: emscripten's main loop counts the wait from there
    bool paced = false;   // emscripten's main loop runs the frames, and takes its timing from here
    bool inFrame = false; // a frame runs, and has chosen its time
    bool onTime = false;  // the frame that runs runs at the time it was due
};
Pacing pacing; // reset when the window opens or closes

double realNow()
{
    return emscripten_get_now() * 1e-3;
}

Pace choosePace(double now)
{
    const bool still = now - pacing.lastChange >= StillAfter;
    const bool focused = web::pageFocused();
    if (!still) {
        return focused ? Pace::Program : Pace::Display;
    }
    if (!focused) {
        return Pace::Background;
    }
    return web::padsPluggedIn() ? Pace::Display : Pace::Still;
}

// When the next frame is to be called at `pace`: at the program's pace when it is due, at a slower
// one a fixed time after the last frame.
double nextFrameAt(Pace pace)
{
    switch (pace) {
    case Pace::Program:
        return pacing.due;
    case Pace::Display:
        return pacing.lastEnd + DisplayFrame;
    case Pace::Still:
        return pacing.lastEnd + StillFrame;
    default:
        return pacing.lastEnd + BackgroundFrame;
    }
}

// Tells emscripten's main loop to call the next frame at `at`. Its timer waits a whole number of
// milliseconds from the start of the last frame, cut to the millisecond below: the wait is given
// from the end of the last frame, rounded up, so that the call comes at most the last frame's own
// length early, and at most a millisecond late. A frame due already is called in the browser's next
// task (a timer set by a timer's task waits at least 4 ms once they nest deeply, which would slow
// down frames catching up). False when no main loop runs.
bool setNextFrameAt(double at)
{
    const double wait = std::ceil((at - pacing.lastEnd) * 1e3);
    if (at <= realNow()) {
        return emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0) == 0;
    }
    return emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(wait)) == 0;
}

// The frame that runs chooses its time, at its first reading of the clock (or at its end, when it
// reads none): the time it was due, when the frame before it waited for that deadline and this one
// is called at the program's pace no more than `MaxLag` after it, or before it at any pace (a timer
// that fired a little early); otherwise the real time. The clock never goes back from one frame to
// the next: a frame that waited ends at its deadline.
void beginFrame()
{
    if (pacing.inFrame) {
        return;
    }
    pacing.inFrame = true;
    const double start = realNow();
    pacing.onTime =
        pacing.waited && (start <= pacing.due || (pacing.pace == Pace::Program && start - pacing.due <= MaxLag));
    pacing.waited = false;
}
} // namespace

// Called by the page's listeners below, for every input event the page receives.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrelinWakeUp()
{
    web::wakeUp();
}

// clang-format off
// Listens in the capture phase on the window, so that every input reaches the pacing first,
// whatever element it is for and whoever sent it (the page's touch controls send keys too).
EM_JS(void, pageListenForInput, (int listen), {
    var types = ['keydown', 'keyup', 'pointerdown', 'pointermove', 'pointerup', 'wheel', 'touchstart'];
    var page = Module.vostrelinPacing || (Module.vostrelinPacing = {
        listener: function() { _vostrelinWakeUp(); }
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
// The frame is over: the next one is called at its pace.
void endFrame()
{
    beginFrame();
    const double end = realNow();
    if (!pacing.waited) {
        // The frame ran past its deadline, or ran at a slower pace: the next one is due at once.
        pacing.due = end;
    }
    pacing.lastEnd = end;
    pacing.inFrame = false;
    pacing.onTime = false;
    pacing.pace = choosePace(end);
    pacing.paced = setNextFrameAt(nextFrameAt(pacing.pace));
}

// Between frames, a faster pace calls the next frame again, sooner: emscripten's main loop is
// paused, which drops the call it has waiting, and resumed with the new wait. A call already
// overdue is left to come.
void wakeUp()
{
    const double now = realNow();
    pacing.lastChange = now;
    const Pace pace = choosePace(now);
    if (pace == pacing.pace) {
        return;
    }
    const double waiting = nextFrameAt(pacing.pace);
    pacing.pace = pace;
    if (pacing.inFrame || !pacing.paced || waiting <= now || nextFrameAt(pace) >= waiting) {
        return;
    }
    emscripten_pause_main_loop();
    setNextFrameAt(nextFrameAt(pace));
    emscripten_resume_main_loop();
}

void newPicture()
{
    beginFrame();
    wakeUp();
}

void startPacing()
{
    pacing = Pacing{};
    pacing.lastChange = realNow();
    pacing.due = pacing.lastChange;
    pacing.lastEnd = pacing.lastChange;
    pageListenForInput(1);
}

void stopPacing()
{
    pageListenForInput(0);
    pacing = Pacing{};
}
} // namespace web

namespace platform
{
// The time of the frame that runs: the time at which it was due, or the real time (beginFrame).
double now()
{
    beginFrame();
    return pacing.onTime ? pacing.due : realNow();
}

// A page returns at once: the frame is over, and the next one is called at its deadline.
void waitUntil(double deadline)
{
    beginFrame();
    pacing.due = deadline;
    pacing.waited = true;
}
} // namespace platform
