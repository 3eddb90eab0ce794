// Snake states for tests: a game already running, laid out cell by cell.
#pragma once

#include <cstdint>
#include <vector>

#include "games/snake/snake.h"

namespace testsupport
{

inline constexpr snake::Heading Right{1, 0};
inline constexpr snake::Heading Left{-1, 0};
inline constexpr snake::Heading Down{0, 1};
inline constexpr snake::Heading Up{0, -1};

// A running game on a board with only its border walls: the snake's cells given tail first, its
// head at ring slot `headIndex`, the food on `food`, heading along `heading`, and the points and
// empty cells counted as play would have left them. The rest is what a new game from seed 1 has.
void laySnake(SnakeState &state, const std::vector<snake::CellPos> &tailFirst, snake::CellPos food,
              snake::Heading heading, std::uint64_t headIndex = snake::SnakeInteriorCells - 1);

} // namespace testsupport
