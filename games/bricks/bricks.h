// "Bricks & Paddle": a paddle with inertia, a ball that rests on it until the player aims and
// launches it, a wall of 14 x 8 bricks with one or two hit points each, and three balls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "raylib.h"

// The game's own types and constants; the state record and the module functions, which the game
// table names, are global.
namespace bricks
{
inline constexpr int BrickColumns = 14;
inline constexpr int BrickRows = 8;
inline constexpr std::size_t BrickCount = static_cast<std::size_t>(BrickColumns) * BrickRows;

// The field, in canvas pixels: a black band above the ceiling, the wall of bricks (its first brick's
// corner, and from one brick to the next across and down), the paddle at the bottom.
inline constexpr float Ceiling = 128;
inline constexpr float WallLeft = 20;
inline constexpr float WallTop = 256;
inline constexpr float BrickPitchX = 34;
inline constexpr float BrickPitchY = 14;
inline constexpr float BrickWidth = 32;
inline constexpr float BrickHeight = 12;
inline constexpr Rectangle PaddleStart{240, 496, 64, 12};
// While the player aims, the paddle's left edge stays within these.
inline constexpr float AimMinX = 212;
inline constexpr float AimMaxX = 268;
// The ball resting on the paddle at the start.
inline constexpr Rectangle BallRest{268, 487, 8, 8};

struct Paddle {
    Rectangle rect;
    float velocity;     // px/s, negative to the left
    float acceleration; // px/s gained per frame while a direction key is held
    float deceleration; // px/s lost per frame towards zero while no direction key is held
    float maxSpeed;     // px/s, either way
};

struct Ball {
    Rectangle rect;
    float angle; // radians; the ball moves along (cos angle, sin angle), so pi/2 is straight down
    float speed; // px/s
};

struct Brick {
    Rectangle rect;
    std::uint8_t hitPoints; // 0 once destroyed
};
} // namespace bricks

struct BricksState {
    std::uint32_t points;
    float time; // seconds with the ball in play
    bricks::Paddle paddle;
    bricks::Ball ball;
    std::array<bricks::Brick, bricks::BrickCount> bricks; // row by row from the top, left to right
    std::uint16_t lives;                                  // the ball in play included
    bool launched; // false while the ball rests on the paddle and the player aims
};

// A new game: the paddle and the ball at rest in the middle, three balls, and a wall whose hit
// points come from a generator seeded with the wall clock. bricksInitWithSeed is the same with the
// clock's reading given: the same seed builds the same wall.
void bricksInit(BricksState &state);
void bricksInitWithSeed(BricksState &state, std::uint64_t seedValue);

// One frame; true once the game is over.
bool bricksUpdate(BricksState &state);

void bricksDraw(const BricksState &state);
const char *bricksStatusText(const BricksState &state);

namespace bricks
{
// The last step of an update in play: hits at most one brick; true when the wall is cleared.
bool brickStep(BricksState &state);

// The direction the paddle sends a ball whose centre is at centreX: 30 degrees either side of up.
float paddleBounceAngle(float centreX, Rectangle paddleRect);
} // namespace bricks
