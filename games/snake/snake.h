// Stand-in until the game lands: shows its name and never ends.
#pragma once

struct SnakeState {
    float time;
};

void snakeInit(SnakeState &state);
bool snakeUpdate(SnakeState &state);
void snakeDraw(const SnakeState &state);
const char *snakeStatusText(const SnakeState &state);
