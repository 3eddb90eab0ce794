// "Snake": a snake steered with the arrow keys over a walled 32 x 32 board with random obstacles.
// Food adds a segment and a point; the pace rises with the time played.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "raylib.h"
#include "shell/random.h"

// The game's own types and constants; the state record and the module functions, which the game
// table names, are global.
namespace snake
{
// The board is 32 x 32 cells of 16 x 16 pixels; the border cells are walls, the 30 x 30 interior
// is where the snake, the obstacles and the food live.
inline constexpr std::size_t SnakeBoardSize = 32;
inline constexpr std::size_t SnakeInteriorCells = 900;
inline constexpr std::size_t SnakeTurnQueueSize = 3;
inline constexpr int CellSize = 16;
inline constexpr int ObstacleCount = 24; // laid out at random on the interior at every start

// One byte per cell, of which only the low two bits are read: the collection's own format for its
// board, to be kept as it is. The four codes are the whole of a cell; every reader masks the byte
// with 3 first, so that bits above them never change what a cell is.
enum class SnakeCell : std::uint8_t {
    Empty = 0,
    Wall = 1, // border wall or obstacle
    Body = 2, // a cell of the snake, head included
    Food = 3,
};

// Column x from the left, row y from the top; both 0..31.
struct CellPos {
    std::uint16_t x;
    std::uint16_t y;
};

// Where the snake waits for the first arrow key, one cell long.
inline constexpr CellPos StartCell{16, 16};

// (1, 0) right, (-1, 0) left, (0, 1) down, (0, -1) up.
struct Heading {
    std::int16_t dx;
    std::int16_t dy;
};

// What the head would meet one cell ahead.
enum class StepOutcome : std::uint8_t {
    Free = 0,
    Eat = 1,
    Blocked = 2,
};

// Arrow keys pressed and not yet acted on, oldest first.
struct TurnQueue {
    std::uint64_t count;
    std::array<std::uint32_t, SnakeTurnQueueSize> keys;
};
} // namespace snake

struct SnakeState {
    snake::TurnQueue turns;
    RandomSource random;
    std::uint64_t length;    // segments, head included
    std::uint64_t headIndex; // of the head in `body`
    std::uint32_t points;
    float time;               // seconds of play since the first arrow key
    float stepProgress;       // seconds accumulated toward the next step
    float stepInterval;       // seconds per step
    float stepSpeed;          // pixels per second the head is drawn advancing: 16 / stepInterval
    Vector2 headOffset;       // pixels the head has advanced toward its next cell in this step
    snake::Heading direction; // set by the first arrow key; meaningless before it
    snake::CellPos head;      // always body[headIndex]
    // A ring, so that a step writes the head and clears the tail without moving the body:
    // body[(headIndex - k) mod 900] is the k-th segment behind the head, for k < length.
    std::array<snake::CellPos, snake::SnakeInteriorCells> body;
    // grid[x][y], stored column by column.
    std::array<std::array<snake::SnakeCell, snake::SnakeBoardSize>, snake::SnakeBoardSize> grid;
    bool ateFood; // the most recent step ate the food
    bool started; // the first arrow key has been taken
    // Empty interior cells left, so that a full board is known without searching it.
    std::uint32_t emptyCells;
};

// Module functions: a new game on a board laid out from the wall clock, one frame of play (true
// when the game is over), the frame's picture, and the one-line status text, which the pause
// screen shows too: Snake has no help text of its own.
void snakeInit(SnakeState &state);
bool snakeUpdate(SnakeState &state);
void snakeDraw(const SnakeState &state);
const char *snakeStatusText(const SnakeState &state);

// What snakeInit does with the clock's reading as `seedValue`: the same seed lays out the same
// board, so a harness or a test can replay a game.
void snakeInitWithSeed(SnakeState &state, std::uint64_t seedValue);

namespace snake
{
// The turn queue: a full queue drops its oldest key; popTurn gives KEY_NULL when it is empty.
void pushTurn(TurnQueue &turns, std::uint32_t key);
std::uint32_t popTurn(TurnQueue &turns);

// What lies one cell ahead of the head in the current direction.
StepOutcome checkNextCell(const SnakeState &state);
} // namespace snake
