// "Pills & Viruses": a placeholder game that counts the seconds of play and never ends.
#pragma once

#include <cstdint>

struct PillsState {
    std::int32_t points;
    float time;
};

void pillsInit(PillsState &state);
bool pillsUpdate(PillsState &state);
void pillsDraw(const PillsState &state);
const char *pillsStatusText(const PillsState &state);
