// A platform for the backend's shared core that a test scripts: it opens a window of a set size,
// delivers queued events at the frame's poll, keeps a clock that only waits move, and records
// every presentation it is handed, with the pixels it was handed, as a platform would put them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compat/raylib/platform_types.h"
#include "raylib.h"

namespace scripted
{

// One present: whether it was whole, and for each copy the rows it listed and its whole picture.
struct Presented {
    bool whole = false;
    Color clear{};
    int copyCount = 0;
    std::array<compat::PresentCopy, compat::MaxScreenCopies> copies{};
    std::array<std::vector<compat::Pixel>, compat::MaxScreenCopies> pixels; // copied when presented
};

// A fresh, focused 768 x 816 window that opens, in B, G, R, A order; clock at 0 s; nothing queued or
// recorded.
void reset();
void failToOpen(bool fail);
void setPixelOrder(compat::PixelOrder order);

void queueKey(int key, bool down);              // delivered by the next frame's poll
void queueReport(std::function<void()> report); // any report of platform.h, made at the next poll
void queueResize(int width, int height);
void queuePictureLost();                    // the window loses what it shows, at the next poll
void setWakeLateness(double seconds);       // how late each wait returns
void onClose(std::function<void()> closed); // called when the core closes the window
void advance(double seconds);               // time that a frame's work takes

// Made at the next frame's read of the pads, before its poll, as a platform that samples its pads
// (a browser, XInput) reports them.
void queuePadReport(std::function<void()> report);
// How often the core read its pads since reset().
int padReads();

double clock();
const std::vector<double> &waits(); // deadlines waited for, in order
const std::vector<Presented> &presents();
// Whether presents and waits are kept (a test that counts allocations turns it off).
void setRecording(bool on);

// Bands as "first-end" pairs, e.g. "2-11 40-43", for readable comparisons.
std::string bandsOf(const compat::RowBands &rows);

} // namespace scripted
