// A platform for the backend's shared code that a test scripts: it opens a window of a set size,
// delivers queued key events at the frame's poll, keeps a clock that only waits move, and records
// every screen it is asked to present with what the canvas says changed.
#pragma once

#include <string>
#include <vector>

#include "backend.h"

namespace scripted
{

struct Presented {
    compat::ScreenFrame frame;
    std::uint64_t version = 0; // of the first copy's texture
    compat::RowBands rows;     // its rows changed since the previous present
};

// A fresh, focused 768 x 816 window that opens; clock at 0 s; nothing queued or recorded.
void reset();
void failToOpen(bool fail);

void queueKey(int key, bool down);    // delivered by the next frame's poll
void setWakeLateness(double seconds); // how late each wait returns
void advance(double seconds);         // time that a frame's work takes

double clock();
const std::vector<double> &waits(); // deadlines waited for, in order
const std::vector<Presented> &presents();

// Bands as "first-end" pairs, e.g. "2-11 40-43", for readable comparisons.
std::string bandsOf(const compat::RowBands &rows);

} // namespace scripted
