#include "tetromino.h"

#include "canvas.h"
#include "raylib.h"

void tetrominoInit(TetrominoState &state)
{
    state.time = 0;
}

bool tetrominoUpdate(TetrominoState &state)
{
    state.time += GetFrameTime();
    return false;
}

void tetrominoDraw(const TetrominoState &)
{
    drawCentredText("Tetromino", 240, 32, DARKGRAY);
}

const char *tetrominoStatusText(const TetrominoState &state)
{
    return TextFormat("Time: %.1f", static_cast<double>(state.time));
}
