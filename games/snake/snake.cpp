#include "snake.h"

#include "canvas.h"
#include "raylib.h"

void snakeInit(SnakeState &state)
{
    state.time = 0;
}

bool snakeUpdate(SnakeState &state)
{
    state.time += GetFrameTime();
    return false;
}

void snakeDraw(const SnakeState &)
{
    drawCentredText("Snake", 240, 32, DARKGRAY);
}

const char *snakeStatusText(const SnakeState &state)
{
    return TextFormat("Time: %.1f", static_cast<double>(state.time));
}
