#include "games/bricks/bricks.h"
#include "games/pills/pills.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/game_module.h"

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
