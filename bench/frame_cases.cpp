#include "bench/frame_cases.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "games/bricks/bricks.h"
#include "games/snake/snake.h"
#include "games/tetromino/tetromino.h"
#include "shell/canvas.h"
#include "tests/support/fake_raylib.h"

using namespace bricks;
using namespace snake;
using namespace tetromino;

namespace
{
constexpr float FrameTime = 1.0f / 144;
// A state that drifts (a falling piece, a flying ball) is put back this often, so that every
// measured frame is one of the state that was asked for, while the copy costs next to nothing.
constexpr unsigned RestoreEvery = 64;

// ---- Snake: a snake of a chosen length running round a closed loop forever

// The loop covers columns 1 to 28 of the interior: down the odd columns from row 2, up the even
// ones, back along row 1. Columns 29 and 30 are wall, but for the food, which is never reached,
// so that the length stays what it was built with.
constexpr std::uint16_t LoopColumns = 28;
constexpr std::uint16_t LoopRows = 30;
constexpr CellPos FoodCell{30, 15};

std::vector<CellPos> loopCells()
{
    std::vector<CellPos> cells;
    cells.push_back(CellPos{1, 1});
    for (std::uint16_t x = 1; x <= LoopColumns; ++x) {
        for (std::uint16_t i = 0; i < LoopRows - 1; ++i) {
            const auto y = static_cast<std::uint16_t>(x % 2 == 1 ? 2 + i : LoopRows - i);
            cells.push_back(CellPos{x, y});
        }
    }
    for (std::uint16_t x = LoopColumns; x >= 2; --x) {
        cells.push_back(CellPos{x, 1});
    }
    return cells;
}

int arrowBetween(CellPos from, CellPos to)
{
    if (to.x > from.x) {
        return KEY_RIGHT;
    }
    if (to.x < from.x) {
        return KEY_LEFT;
    }
    return to.y > from.y ? KEY_DOWN : KEY_UP;
}

Heading headingBetween(CellPos from, CellPos to)
{
    return Heading{static_cast<std::int16_t>(to.x - from.x), static_cast<std::int16_t>(to.y - from.y)};
}

struct SnakeBench {
    SnakeState state;
    std::array<std::array<int, SnakeBoardSize>, SnakeBoardSize> arrowAt{}; // the loop's way out of each cell
};
SnakeBench snake;

void prepareSnake(std::size_t length)
{
    snakeInitWithSeed(snake.state, 1);
    SnakeState &s = snake.state;
    for (std::size_t x = 0; x < SnakeBoardSize; ++x) {
        for (std::size_t y = 0; y < SnakeBoardSize; ++y) {
            const bool loop = x >= 1 && x <= LoopColumns && y >= 1 && y <= LoopRows;
            s.grid[x][y] = loop ? SnakeCell::Empty : SnakeCell::Wall;
        }
    }
    s.grid[FoodCell.x][FoodCell.y] = SnakeCell::Food;
    const std::vector<CellPos> cells = loopCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CellPos next = cells[(i + 1) % cells.size()];
        snake.arrowAt[cells[i].x][cells[i].y] = arrowBetween(cells[i], next);
    }
    for (std::size_t i = 0; i < length; ++i) {
        s.body[i] = cells[i];
        s.grid[cells[i].x][cells[i].y] = SnakeCell::Body;
    }
    s.length = length;
    s.headIndex = length - 1;
    s.head = cells[length - 1];
    s.direction = headingBetween(cells[length - 1], cells[length]);
    s.emptyCells = static_cast<std::uint32_t>(cells.size() - length);
    s.started = true;
    fake::setFrameTime(FrameTime);
}

// Every measured frame takes a step, the costliest kind of Snake frame: the arrow the loop needs
// next is tapped, and the step is made due.
void updateSnake()
{
    SnakeState &s = snake.state;
    const auto nextX = static_cast<std::size_t>(s.head.x + s.direction.dx);
    const auto nextY = static_cast<std::size_t>(s.head.y + s.direction.dy);
    fake::tap(snake.arrowAt[nextX][nextY]);
    s.stepProgress = s.stepInterval;
    snakeUpdate(s);
    fake::endFrame();
}

void drawSnake()
{
    snakeDraw(snake.state);
}

// ---- Tetromino Drop: a piece falling into an empty or a nearly full well

struct TetrominoBench {
    TetrominoState state;
    TetrominoState start;
    unsigned frame = 0;
};
TetrominoBench tetromino;

void prepareTetromino(std::size_t filledRows)
{
    TetrominoState &s = tetromino.state;
    tetrominoInitWithSeed(s, 1);
    s.piece = pieceTable[2];
    s.nextPiece = pieceTable[5];
    s.rotation = 0;
    computeBounds(s);
    // Each filled row lacks one cell, in a different column from its neighbours, so none is full.
    for (std::size_t i = 0; i < filledRows; ++i) {
        const std::size_t row = tetromino::WellRows - 1 - i;
        s.well[row] = static_cast<std::uint16_t>(tetromino::FullRow & ~(1u << ((i * 3) % tetromino::WellColumns)));
    }
    fake::setFrameTime(FrameTime);
    fake::tap(KEY_SPACE);
    tetrominoUpdate(s);
    fake::endFrame();
    tetromino.start = s;
    tetromino.frame = 0;
}

void updateTetromino()
{
    if (++tetromino.frame % RestoreEvery == 0) {
        tetromino.state = tetromino.start;
    }
    if (tetrominoUpdate(tetromino.state)) {
        tetromino.state = tetromino.start;
    }
    fake::endFrame();
}

void drawTetromino()
{
    tetrominoDraw(tetromino.state);
}

// ---- Bricks & Paddle: the ball in flight under a full or an empty wall

struct BricksBench {
    BricksState state;
    BricksState start;
    unsigned frame = 0;
};
BricksBench bricks;

void prepareBricks(bool fullWall)
{
    BricksState &s = bricks.state;
    bricksInitWithSeed(s, 1); // the same wall in every run
    if (!fullWall) {
        for (Brick &brick : s.bricks) {
            brick.hitPoints = 0;
        }
    }
    fake::setFrameTime(FrameTime);
    fake::tap(KEY_SPACE);
    bricksUpdate(s);
    fake::endFrame();
    bricks.start = s;
    bricks.frame = 0;
}

void updateBricks()
{
    if (++bricks.frame % RestoreEvery == 0) {
        bricks.state = bricks.start;
    }
    // The paddle follows the ball, as a player's would.
    const BricksState &s = bricks.state;
    const float ballCentre = s.ball.rect.x + s.ball.rect.width * 0.5f;
    const float paddleCentre = s.paddle.rect.x + s.paddle.rect.width * 0.5f;
    fake::tap(ballCentre < paddleCentre ? KEY_LEFT : KEY_RIGHT);
    if (bricksUpdate(bricks.state)) {
        bricks.state = bricks.start;
    }
    fake::endFrame();
}

void drawBricks()
{
    bricksDraw(bricks.state);
}

constexpr std::array<FrameCase, 7> Cases{{
    {"snake/1", [] { prepareSnake(1); }, updateSnake, drawSnake},
    {"snake/100", [] { prepareSnake(100); }, updateSnake, drawSnake},
    {"snake/800", [] { prepareSnake(800); }, updateSnake, drawSnake},
    {"tetromino/empty", [] { prepareTetromino(0); }, updateTetromino, drawTetromino},
    {"tetromino/nearly-full", [] { prepareTetromino(15); }, updateTetromino, drawTetromino},
    {"bricks/full-wall", [] { prepareBricks(true); }, updateBricks, drawBricks},
    {"bricks/empty-wall", [] { prepareBricks(false); }, updateBricks, drawBricks},
}};
} // namespace

std::span<const FrameCase> frameCases()
{
    return Cases;
}

const FrameCase *findFrameCase(const char *name)
{
    for (const FrameCase &frameCase : Cases) {
        if (std::strcmp(frameCase.name, name) == 0) {
            return &frameCase;
        }
    }
    return nullptr;
}

void standInFrame()
{
    fake::tap(KEY_RIGHT);
    fake::endFrame();
}

std::size_t drawCallsOf(const FrameCase &frameCase)
{
    fake::setRecording(true);
    fake::clearCalls();
    frameCase.draw();
    const std::size_t count = fake::calls().size();
    fake::clearCalls();
    fake::setRecording(false);
    return count;
}
