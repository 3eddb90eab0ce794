/*
 * Plays the platform under the backend's core from one script object: the functions in scripted
 * fill and read it, and those in platform, which the core calls, act on it. Queued reports wait as
 * closures and run inside the core's own poll or pad read, in the order they were queued, and
 * their queue is then emptied. Time is a plain number of seconds, moved by advance and by waits.
 * The script outlives a window, so a test resets it before opening one.
 */
#include "tests/support/scripted_platform.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "compat/raylib/platform.h"

namespace scripted
{
namespace
{
struct Script {
    bool openFails = false;
    compat::PixelOrder order = compat::PixelOrder::Bgra;
    double now = 0;
    double lateness = 0;
    bool recording = true;
    std::vector<std::function<void()>> queued;
    std::vector<std::function<void()>> padReports;
    std::function<void()> closed;
    std::vector<double> deadlines;
    std::vector<Presented> shown;
    int padReads = 0;
};
Script script;
} // namespace

void reset()
{
    // Replacing the whole script also drops the close callback and any reports not yet delivered,
    // so nothing queued by one test reaches the next.
    script = Script{};
}

void failToOpen(bool fail)
{
    script.openFails = fail;
}

void setPixelOrder(compat::PixelOrder order)
{
    script.order = order;
}

void queueKey(int key, bool down)
{
    script.queued.emplace_back([key, down] { compat::keyChanged(key, down); });
}

void queueReport(std::function<void()> report)
{
    script.queued.push_back(std::move(report));
}

void queueResize(int width, int height)
{
    // Both reports come in one poll, the size first, so the core knows the new size when it hears
    // that the picture is gone.
    script.queued.emplace_back([width, height] {
        compat::windowResized(width, height);
        compat::pictureLost();
    });
}

void queuePictureLost()
{
    script.queued.emplace_back([] { compat::pictureLost(); });
}

void setWakeLateness(double seconds)
{
    script.lateness = seconds;
}

void onClose(std::function<void()> closed)
{
    script.closed = std::move(closed);
}

void advance(double seconds)
{
    script.now += seconds;
}

void queuePadReport(std::function<void()> report)
{
    script.padReports.push_back(std::move(report));
}

int padReads()
{
    return script.padReads;
}

double clock()
{
    return script.now;
}

const std::vector<double> &waits()
{
    return script.deadlines;
}

const std::vector<Presented> &presents()
{
    return script.shown;
}

void setRecording(bool on)
{
    script.recording = on;
}

std::string bandsOf(const compat::RowBands &rows)
{
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on a chain of temporaries here at -O3.
    std::string text;
    for (const compat::RowRange &band : rows) {
        if (!text.empty()) {
            text += ' ';
        }
        text.append(std::to_string(band.first)).append(1, '-').append(std::to_string(band.end));
    }
    return text;
}
} // namespace scripted

namespace platform
{

bool openWindow(int width, int height, const char * /*title*/, const compat::WindowOptions & /*options*/)
{
    if (scripted::script.openFails) {
        return false;
    }
    // Reported during the open rather than queued, so the window has its size and focus before any
    // poll.
    compat::windowResized(width, height);
    compat::focusChanged(true);
    return true;
}

const char *windowSystem()
{
    return "scripted platform";
}

void closeWindow()
{
    if (scripted::script.closed) {
        scripted::script.closed();
    }
}

void setMinimumSize(int /*width*/, int /*height*/) {}

void toggleBorderless() {}

void pollEvents()
{
    // A report must not queue another one here: growing the vector would invalidate this loop.
    for (const auto &event : scripted::script.queued) {
        event();
    }
    scripted::script.queued.clear();
}

void readPads()
{
    ++scripted::script.padReads;
    for (const auto &report : scripted::script.padReports) {
        report();
    }
    scripted::script.padReports.clear();
}

compat::PixelOrder pixelOrder()
{
    return scripted::script.order;
}

void present(const compat::Presentation &frame)
{
    if (!scripted::script.recording) {
        return;
    }
    scripted::Presented presented;
    presented.whole = frame.whole;
    presented.clear = frame.clear;
    presented.copyCount = frame.copyCount;
    presented.copies = frame.copies;
    for (int i = 0; i < frame.copyCount; ++i) {
        const compat::PresentCopy &copy = frame.copies[static_cast<std::size_t>(i)];
        // Copied because the core may draw over its own pixels in later frames; copies[i].pixels
        // still points at the core's memory, so tests read this vector.
        presented.pixels[static_cast<std::size_t>(i)].assign(
            copy.pixels, copy.pixels + static_cast<std::ptrdiff_t>(copy.width) * copy.height);
    }
    scripted::script.shown.push_back(std::move(presented));
}

double now()
{
    return scripted::script.now;
}

void waitUntil(double deadline)
{
    if (scripted::script.recording) {
        scripted::script.deadlines.push_back(deadline);
    }
    // A deadline already past does not turn the clock back. From 0.003 s, a deadline of 0.01 s and
    // a lateness of 0.002 s end at 0.012 s.
    scripted::script.now = std::max(scripted::script.now, deadline) + scripted::script.lateness;
}

} // namespace platform
