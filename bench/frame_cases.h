// The per-frame workloads that the benchmarks time and the instruction counter counts: one game in
// a fixed, representative state, driven through the scripted stand-in for raylib with its recorder
// off, so that what is measured is the game's own work.
#pragma once

#include <cstddef>
#include <span>

struct FrameCase {
    const char *name;  // e.g. "snake/800"
    void (*prepare)(); // builds the state; run once before the frames
    void (*update)();  // one frame of play: keys, update, end of frame
    void (*draw)();    // one frame's drawing of the prepared state
};

std::span<const FrameCase> frameCases();
const FrameCase *findFrameCase(const char *name);

// What the stand-in itself costs per frame (a key tap and the end of the frame), to subtract from
// an update's figure.
void standInFrame();

// Draw calls one draw of the case issues, counted with the recorder switched on for one frame.
std::size_t drawCallsOf(const FrameCase &frameCase);
