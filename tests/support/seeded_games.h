// The program's game table with every start laid out from one seed rather than from the clock, so
// that frames over it play the same games on every run, and a game started again starts as it did
// the first time.
#pragma once

#include <cstdint>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/game_module.h"

namespace testsupport
{

inline constexpr std::uint64_t StartSeed = 20260101;

template <typename State, void (*InitWithSeed)(State &, std::uint64_t)> void initFromStartSeed(void *state)
{
    InitWithSeed(*static_cast<State *>(state), StartSeed);
}

// Pills & Viruses reads no clock and keeps its own init.
inline GameTable seededGameList()
{
    GameTable games = GameList;
    games[0].init = initFromStartSeed<SnakeState, snakeInitWithSeed>;
    games[1].init = initFromStartSeed<TetrominoState, tetrominoInitWithSeed>;
    games[3].init = initFromStartSeed<BricksState, bricksInitWithSeed>;
    return games;
}

} // namespace testsupport
