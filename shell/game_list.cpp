#include "bricks.h"
#include "game_module.h"
#include "pills.h"
#include "snake.h"
#include "tetromino.h"

namespace
{
// The state blocks live for the whole run; each game's init overwrites its block at every start.
SnakeState snakeBlock;
TetrominoState tetrominoBlock;
PillsState pillsBlock;
BricksState bricksBlock;
} // namespace

const GameTable GameList = {
    makeGameModule<snakeInit, snakeUpdate, snakeDraw, snakeStatusText, snakeStatusText>("Snake", snakeBlock),
    makeGameModule<tetrominoInit, tetrominoUpdate, tetrominoDraw, tetrominoHelpText, tetrominoStatusText>(
        "Tetromino Drop", tetrominoBlock),
    makeGameModule<pillsInit, pillsUpdate, pillsDraw, pillsStatusText, pillsStatusText>("Pills & Viruses", pillsBlock),
    makeGameModule<bricksInit, bricksUpdate, bricksDraw, bricksStatusText, bricksStatusText>("Bricks & Paddle",
                                                                                             bricksBlock),
};
