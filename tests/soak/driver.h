// Seeded soak runs: each game, and the shell over test games, played for a number of frames with
// random keys and frame times, restarted whenever a game ends, its invariants checked after every
// frame. The same seed plays the same frames.
#pragma once

#include <cstdint>
#include <string>

#include "tests/soak/game_loop.h"

struct SoakReport : PlayReport {
    std::string stats; // how far the play went, e.g. the longest snake
};

SoakReport soakSnake(std::uint64_t seed, std::uint64_t frames);
SoakReport soakTetromino(std::uint64_t seed, std::uint64_t frames);
SoakReport soakBricks(std::uint64_t seed, std::uint64_t frames);
SoakReport soakShell(std::uint64_t seed, std::uint64_t frames);
