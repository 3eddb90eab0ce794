/*
 * Defines the constants that the header declares extern, each taken from the constant the shell or
 * a game itself uses, so a layout change there reaches the tests on the next build. Including that
 * header first also gives these definitions external linkage, which a namespace-scope const lacks
 * by default. Rectangles pass through a small converter, which keeps the drawing library's type
 * out of the header.
 */
#include "tests/e2e/game_layout.h"

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/canvas.h"

namespace e2e::layout
{
namespace
{
// Being constexpr, it lets PaddleStart and BallRest be constant-initialised like the plain
// numbers.
constexpr Box boxOf(Rectangle r)
{
    return Box{r.x, r.y, r.width, r.height};
}
} // namespace

// Constant initialisers: every value is set before any code of the harness runs.
const int CanvasWidth = ::CanvasWidth;
// Without the leading :: the name would mean the constant being defined here, initialised from
// itself.
const int CanvasHeight = ::CanvasHeight;
const int PlayAreaSize = ::PlayAreaSize;
const float StatusLineY = ::StatusLineY;
const float StatusLineSize = ::StatusLineSize;

// CellSize below is read from Snake alone; if the two games' sizes ever differ, the build stops
// here.
static_assert(snake::CellSize == tetromino::CellSize, "one grid of cells for both board games");
const int CellSize = snake::CellSize;

const int SnakeBoardCells = static_cast<int>(snake::SnakeBoardSize);
const int SnakeObstacles = snake::ObstacleCount;
const int SnakeStartColumn = snake::StartCell.x;
const int SnakeStartRow = snake::StartCell.y;

const int WellLeftColumn = tetromino::WellLeftColumn;
const int WellTopRow = tetromino::WellTopRow;
const int WellColumns = tetromino::WellColumns;
const int WellRows = tetromino::WellRows;
const int PieceBoxSize = tetromino::BoxSize;
const int SpawnColumn = tetromino::SpawnColumn;
const int SpawnRow = tetromino::SpawnRow;
const int NextBoxColumn = tetromino::NextBoxColumn;
const int NextBoxRow = tetromino::NextBoxRow;

const float Ceiling = bricks::Ceiling;
const int BrickColumns = bricks::BrickColumns;
const int BrickRows = bricks::BrickRows;
const float WallLeft = bricks::WallLeft;
const float WallTop = bricks::WallTop;
const float BrickPitchX = bricks::BrickPitchX;
const float BrickPitchY = bricks::BrickPitchY;
const float BrickWidth = bricks::BrickWidth;
const float BrickHeight = bricks::BrickHeight;
const Box PaddleStart = boxOf(bricks::PaddleStart);
const float AimMinX = bricks::AimMinX;
const float AimMaxX = bricks::AimMaxX;
const Box BallRest = boxOf(bricks::BallRest);

} // namespace e2e::layout
