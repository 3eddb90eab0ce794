// Where a frame is paced in the browser. A page cannot block: the browser calls the page, and the
// page runs the program's frames then. The program hands its frame to emscripten's main loop; from
// the end of the first frame the page schedules that loop itself, at one of four paces.
//
// While the page shows something new or takes input, and has the focus, the frames run at the
// program's own rate, but inside the browser's animation frames: each animation frame runs every
// frame that has come due since the last one, each at the time it was due, and then puts the last
// picture. The display shows no more than one picture per animation frame, and each call of the page
// is a task whose cost to the browser is more than the program's whole frame: so 144 frames a
// second cost the browser about 60 tasks, not 144 tasks beside 60 animation frames. Frames run at
// the times they were due (at most `MaxLag` behind the real time), so the games' clocks keep time
// and step evenly.
//
// Once the page has shown nothing new for a while, the frames come one at a time on a timer: each
// is a task of the browser's, and on a still screen those tasks are all that the page costs (an
// animation frame would also make the browser's compositor produce a frame, which costs more than a
// timer). Every key, pointer, touch, change of focus, size or visibility and new picture brings a
// faster pace back at once, running a frame that waits on a slower timer at the new pace: so the
// frames of a still screen are there only for a change that the program makes by itself, and they
// come every second frame of a display, which shows such a change at most one display frame later
// than it could. While a pad is plugged in they come at a display's rate: the page learns of a
// pad's buttons only by sampling them in a frame, and must not miss a quick tap. Without the focus
// nobody plays, and the games pause: the frames come at a display's rate only while something
// changes or input comes (a pointer over the page), and otherwise a few times a second. Losing the
// focus or being hidden also moves the next frame from an animation frame, which a hidden page does
// not get, to a timer: a frame must run to see the focus gone and pause the game. A frame run on a
// timer runs at the real time.
#include <emscripten/emscripten.h>

#include "compat/raylib/platform.h"
#include "compat/raylib/web/web.h"

namespace
{
// Seconds without a new picture or any input after which the frames slow down, and the time between
// two frames at each of the slower paces.
constexpr double StillAfter = 0.5;
constexpr double DisplayFrameMs = 1000.0 / 60;
constexpr double StillFrameMs = 2 * DisplayFrameMs;
constexpr double BackgroundFrameMs = 100;
// Seconds that the frames due may fall behind the real time and still run each at the time it was
// due: a few display frames. A page held up for longer (a busy machine, a tab shown again) runs its
// next frame at the real time instead, and the core starts its steps again from there, as it does
// for any frame that ran past its time.
constexpr double MaxLag = 0.1;

// From the fastest to the slowest.
enum class Pace {
    Program,    // the program's rate, in animation frames
    Display,    // a display's rate, on a timer
    Still,      // every second frame of a display, on a timer
    Background, // a few frames a second, on a timer
};

struct Pacing {
    double lastChange = 0; // the last new picture or input
    Pace pace = Pace::Program;
    bool ownLoop = false; // the main loop is scheduled by the page
    // When the next frame is due: the deadline that the last frame waited for, or the end of the
    // last frame when it ran past its deadline.
    double due = 0;
    bool waited = false; // the frame running now has waited for its deadline
    // A run of frames, the page's one call: when it began (real time), whether it is an animation
    // frame's, how many frames it has run, and whether those read the time they were due.
    double runStart = 0;
    bool animationFrame = false;
    int runFrames = 0;
    bool onTime = false;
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

double frameMs(Pace pace)
{
    switch (pace) {
    case Pace::Display:
        return DisplayFrameMs;
    case Pace::Still:
        return StillFrameMs;
    default:
        return BackgroundFrameMs;
    }
}
} // namespace

// clang-format off
// Takes the scheduling of emscripten's main loop over: its runner, which runs one frame, then calls
// the loop's scheduler; the page's scheduler asks the pacing below when to run it next. A call of
// the page (an animation frame or a timer) runs frames while the pacing says that one is due. False
// when no main loop runs yet.
EM_JS(int, pageScheduleMainLoop, (), {
    var loop = Browser.mainLoop;
    if (!loop.func) {
        return 0;
    }
    var own = Module.vostrelinLoop = {func: loop.func, timer: 0, frame: 0, running: false};
    var live = function() { return loop.func === own.func && Module.vostrelinLoop === own; };
    var schedule = function() {
        if (!live() || own.timer || own.frame) {
            return;
        }
        var wait = _vostrelinNextFrameIn();
        if (wait < 0) {
            own.frame = requestAnimationFrame(function(time) { run(1, time); });
        } else {
            own.timer = setTimeout(function() { run(0, 0); }, wait);
        }
    };
    var run = function(animationFrame, time) {
        own.timer = 0;
        own.frame = 0;
        if (!live()) {
            return;
        }
        own.running = true;
        _vostrelinRunBegins(animationFrame, time);
        while (live() && _vostrelinFrameDue()) {
            loop.runner();
        }
        own.running = false;
        // The next call is asked for first: an animation frame that comes before any that the
        // presenter asks for in _vostrelinRunEnds, so that it can put that picture with its own.
        schedule();
        _vostrelinRunEnds();
    };
    loop.scheduler = function() {
        if (!own.running) {
            schedule();
        }
    };
    own.reschedule = function() {
        clearTimeout(own.timer);
        cancelAnimationFrame(own.frame);
        own.timer = 0;
        own.frame = 0;
        schedule();
    };
    return 1;
});

// The next frame is scheduled again, at a new pace: sooner, or on a timer where it waited for an
// animation frame, which a hidden page does not get.
EM_JS(void, pageRescheduleMainLoop, (), {
    var own = Module.vostrelinLoop;
    if (own && !own.running) {
        own.reschedule();
    }
});

EM_JS(void, pageStopSchedulingMainLoop, (), {
    var own = Module.vostrelinLoop;
    if (own) {
        clearTimeout(own.timer);
        cancelAnimationFrame(own.frame);
        Module.vostrelinLoop = null;
    }
});
// clang-format on

// The page's scheduler asks: milliseconds until the next call, or -1 for the next animation frame.
extern "C" EMSCRIPTEN_KEEPALIVE double vostrelinNextFrameIn()
{
    if (pacing.pace == Pace::Program) {
        return -1;
    }
    const double period = frameMs(pacing.pace);
    const double elapsedMs = (realNow() - pacing.runStart) * 1e3;
    return elapsedMs < period ? period - elapsedMs : 0.0;
}

// A call of the page begins: an animation frame's (`time`, the browser's time of that frame) or a
// timer's.
extern "C" EMSCRIPTEN_KEEPALIVE void vostrelinRunBegins(int animationFrame, double time)
{
    pacing.runStart = realNow();
    pacing.animationFrame = animationFrame != 0;
    pacing.runFrames = 0;
    if (pacing.animationFrame) {
        web::enterAnimationFrame(time);
    }
}

// Whether the call of the page runs one more frame. A timer runs one, at the real time. An
// animation frame runs each frame due by its start, at the time it was due, unless the first of
// them is more than `MaxLag` late: that one runs alone, at the real time.
extern "C" EMSCRIPTEN_KEEPALIVE int vostrelinFrameDue()
{
    bool runs = false;
    if (!pacing.animationFrame) {
        runs = pacing.runFrames == 0;
        pacing.onTime = false;
    } else if (pacing.runFrames == 0) {
        runs = pacing.due <= pacing.runStart;
        pacing.onTime = pacing.runStart - pacing.due <= MaxLag;
    } else {
        runs = pacing.onTime && pacing.waited && pacing.due <= pacing.runStart;
    }
    if (!runs) {
        pacing.onTime = false;
        return 0;
    }
    pacing.waited = false;
    ++pacing.runFrames;
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void vostrelinRunEnds()
{
    pacing.onTime = false;
    if (pacing.animationFrame) {
        web::leaveAnimationFrame();
    }
}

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
void endFrame()
{
    if (!pacing.ownLoop) {
        pacing.ownLoop = pageScheduleMainLoop() != 0;
    }
    if (!pacing.waited) {
        // The frame ran past its deadline: the next one is due at once.
        pacing.due = realNow();
    }
    pacing.pace = choosePace(platform::now());
}

void wakeUp()
{
    pacing.lastChange = platform::now();
    const Pace pace = choosePace(pacing.lastChange);
    if (pace != pacing.pace) {
        pacing.pace = pace;
        if (pacing.ownLoop) {
            pageRescheduleMainLoop();
        }
    }
}

void startPacing()
{
    pacing = Pacing{};
    pacing.lastChange = realNow();
    pacing.due = pacing.lastChange;
    pageListenForInput(1);
}

void stopPacing()
{
    pageListenForInput(0);
    pageStopSchedulingMainLoop();
    pacing = Pacing{};
}
} // namespace web

namespace platform
{
// The time of the frame that runs: inside an animation frame that runs frames on time, the time at
// which it was due; otherwise the real time.
double now()
{
    return pacing.onTime ? pacing.due : realNow();
}

// A page returns at once: the frame is over, and the next one is run when it is due.
void waitUntil(double deadline)
{
    pacing.due = deadline;
    pacing.waited = true;
}
} // namespace platform
