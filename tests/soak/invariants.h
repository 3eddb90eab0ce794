// What must hold after every frame of each game and of the shell. Each check gives an empty text
// when all is well and otherwise says what is wrong, so that a soak run can stop on the first
// broken frame and name it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/shell.h"

// `running`: the last update did not end the game. A game that ended because the snake filled the
// board has no food left, so the food is only counted while it runs.
std::string snakeProblem(const SnakeState &state, bool running);

std::string tetrominoProblem(const TetrominoState &state);

// What the checks of a frame compare with: the state before the update, within one run of the game.
struct BricksBefore {
    std::uint32_t points;
    std::array<std::uint8_t, bricks::BrickCount> hitPoints;
    bool launched;
};
BricksBefore bricksBefore(const BricksState &state);
// `over`: the update just ended the game.
std::string bricksProblem(const BricksState &state, const BricksBefore &before, bool over);

// What the shell saw in one frame, as far as its state table depends on it.
struct ShellInputs {
    bool enter;
    bool space;
    bool escape;
    bool p;
    bool click;     // anywhere: whether it was over a row is the shell's business
    bool focused;   // the window had the focus
    bool gameEnded; // the active game's update returned true in this frame
};
// Whether one frame may take the shell from `from` to `to` with these inputs.
std::string shellStateProblem(ShellState from, ShellState to, const ShellInputs &in);
