// What must hold after every frame of each game and of the shell. Each check gives an empty text
// when all is well and otherwise says what is wrong, so that a soak run can stop on the first
// broken frame and name it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/spy_games.h"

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

// What one frame asked of the four spy games under the shell, by menu row: each game is updated and
// drawn only in its Playing frames, once; asked for its help text only while paused and for its
// status text only on its game-over screen; started only from the menu, and always when the shell
// goes to Playing from there; never updated again once it has ended. `active` is the row of the
// game that the frame was about (GameCount for none).
std::string shellCallsProblem(ShellState from, ShellState to, std::size_t active,
                              std::span<const testsupport::SpyGame, GameCount> games);

// The shell's record after a frame: the selected row is one of the menu's, and the shell quits
// exactly when Esc is pressed in the menu.
std::string shellRecordProblem(const Shell &shell, ShellState from, const ShellInputs &in);

// Everything that must hold after one frame of the shell that began in `from`: its move
// (shellStateProblem), its calls of the games and its record; the first problem found.
std::string shellFrameProblem(ShellState from, const Shell &shell, const ShellInputs &in, std::size_t active,
                              std::span<const testsupport::SpyGame, GameCount> games);
