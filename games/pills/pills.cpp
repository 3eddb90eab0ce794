#include "games/pills/pills.h"

#include "raylib.h"
#include "shell/canvas.h"

void pillsInit(PillsState &state)
{
    state.points = 0;
    state.time = 0;
}

bool pillsUpdate(PillsState &state)
{
    state.time += GetFrameTime();
    return false;
}

// The line goes in the status strip like every game's, where it can be seen on the black.
void pillsDraw(const PillsState &state)
{
    drawCentredText(pillsStatusText(state), StatusLineY, StatusLineSize, RAYWHITE);
}

const char *pillsStatusText(const PillsState &state)
{
    return TextFormat("Time: %.1f   Points: %i ", static_cast<double>(state.time), state.points);
}
