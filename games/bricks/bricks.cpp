#include "bricks.h"

#include "canvas.h"
#include "raylib.h"

void bricksInit(BricksState &state)
{
    state.time = 0;
}

bool bricksUpdate(BricksState &state)
{
    state.time += GetFrameTime();
    return false;
}

void bricksDraw(const BricksState &)
{
    drawCentredText("Bricks", 240, 32, DARKGRAY);
}

const char *bricksStatusText(const BricksState &state)
{
    return TextFormat("Time: %.1f", static_cast<double>(state.time));
}
