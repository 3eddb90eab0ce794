// Stand-in until the game lands: shows its name and never ends.
#pragma once

struct TetrominoState {
    float time;
};

void tetrominoInit(TetrominoState &state);
bool tetrominoUpdate(TetrominoState &state);
void tetrominoDraw(const TetrominoState &state);
const char *tetrominoStatusText(const TetrominoState &state);
