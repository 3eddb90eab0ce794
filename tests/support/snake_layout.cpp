/*
 * Lays out a running snake game by starting one from a seed, then overwriting its board, its ring
 * of body cells and the counts that follow from them.
 */
#include "tests/support/snake_layout.h"

namespace testsupport
{

using namespace snake;

void laySnake(SnakeState &state, const std::vector<CellPos> &tailFirst, CellPos food, Heading heading,
              std::uint64_t headIndex)
{
    snakeInitWithSeed(state, 1);
    constexpr std::size_t Last = SnakeBoardSize - 1;
    for (std::size_t x = 0; x <= Last; ++x) {
        for (std::size_t y = 0; y <= Last; ++y) {
            const bool border = x == 0 || x == Last || y == 0 || y == Last;
            state.grid[x][y] = border ? SnakeCell::Wall : SnakeCell::Empty;
        }
    }
    const std::size_t n = tailFirst.size();
    state.length = n;
    state.headIndex = headIndex;
    for (std::size_t i = 0; i < n; ++i) {
        // The list fills the ring slots that end at headIndex. Adding SnakeInteriorCells before
        // subtracting keeps the unsigned sum from wrapping: with headIndex 0 and three cells, the
        // tail goes to slot SnakeInteriorCells - 2.
        state.body[(headIndex + SnakeInteriorCells - (n - 1 - i)) % SnakeInteriorCells] = tailFirst[i];
        state.grid[tailFirst[i].x][tailFirst[i].y] = SnakeCell::Body;
    }
    state.head = tailFirst.back();
    state.points = static_cast<std::uint32_t>(n - 1);
    state.grid[food.x][food.y] = SnakeCell::Food;
    state.direction = heading;
    state.started = true;
    state.emptyCells = 0;
    for (std::size_t x = 1; x < Last; ++x) {
        for (std::size_t y = 1; y < Last; ++y) {
            state.emptyCells += state.grid[x][y] == SnakeCell::Empty ? 1 : 0;
        }
    }
}

} // namespace testsupport
