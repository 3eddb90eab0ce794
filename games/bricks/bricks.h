// Stand-in until the game lands: shows its name and never ends.
#pragma once

struct BricksState {
    float time;
};

void bricksInit(BricksState &state);
bool bricksUpdate(BricksState &state);
void bricksDraw(const BricksState &state);
const char *bricksStatusText(const BricksState &state);
