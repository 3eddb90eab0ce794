/*
 * Runs and draws a game in which a paddle keeps a ball bouncing against a wall of bricks, all of
 * its progress held in one BricksState passed in by the caller. An init function must fill that
 * state before the first update. Until the launch an update only aims; after it, an update moves
 * the paddle, then the ball, then settles walls, floor, paddle and bricks in that order, and
 * returns true once the game is over. Drawing only reads the state, and its path marker shares the
 * bounce formula with the update, so the arrow agrees with the bounce.
 */
#include "games/bricks/bricks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raylib.h"
#include "shell/canvas.h"
#include "shell/input.h"
#include "shell/random.h"

using namespace bricks;

namespace
{
// The field the ball moves in: below the black band, above the status strip.
constexpr float FieldLeft = 0;
constexpr float FieldRight = 512;
constexpr float FieldBottom = 512;

// Acceleration and deceleration change the velocity once per frame, whatever the frame's length,
// while the velocity itself is in pixels per second. From rest, 18 frames of 10 reach the limit of
// 180.
constexpr float PaddleAcceleration = 10;
constexpr float PaddleDeceleration = 8;
constexpr float PaddleMaxSpeed = 180;
constexpr float AimStep = 1; // px per frame, not scaled by the frame time

constexpr float BaseBallSpeed = 300;
constexpr float CeilingSpeedGain = 16;
constexpr std::uint16_t StartLives = 3;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float HalfPi = Pi / 2;
constexpr float ThirdPi = Pi / 3;
constexpr float FourThirdsPi = 4 * Pi / 3;
// The values the ball's rules have always used, bit for bit: single precision's nearest to each.
static_assert(Pi == 3.1415927f && HalfPi == 1.5707964f && ThirdPi == 1.0471976f && FourThirdsPi == 4.1887903f);

constexpr std::uint32_t PaddlePoints = 1;
constexpr std::uint32_t BrickPoints = 10;

constexpr Color LightViolet{220, 180, 255, 255};
constexpr Color PaleLavender{230, 230, 250, 255};
constexpr float ArrowThickness = 2;
constexpr float ArrowLength = 42;
constexpr float ArrowHeadLength = 8;
constexpr float ArrowHeadAngle = 25 * Pi / 180;
static_assert(ArrowHeadAngle == 0.43633232f);
// The head of a straight-down arrow: 8 x sin 25 degrees across and 8 x cos 25 degrees up.
constexpr Vector2 DownHeadLeft{-3.3809459f, -7.2504625f};
// The two sides differ in their last digits, so flipping the sign of one does not give the other
// exactly.
constexpr Vector2 DownHeadRight{3.3809466f, -7.2504621f};

constexpr const char *AimText = "Press [Space] to shoot the ball!";
constexpr const char *StatusFormat = "Time: %.1f   Points: %i   Lifes: %i";

Vector2 plus(Vector2 a, Vector2 b)
{
    return Vector2{a.x + b.x, a.y + b.y};
}

Vector2 minus(Vector2 a, Vector2 b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}

// Since y grows downwards on the screen, a positive sine points down: HalfPi is straight down and
// three quarters of a turn is straight up.
Vector2 along(float angle, float length)
{
    return Vector2{length * std::cos(angle), length * std::sin(angle)};
}

void drawStroke(Vector2 from, Vector2 to)
{
    DrawLineEx(from, to, ArrowThickness, PaleLavender);
}

void updateAiming(BricksState &state)
{
    if (input::pressed(KEY_SPACE)) {
        state.launched = true;
    }
    float &x = state.paddle.rect.x;
    const bool left = input::down(KEY_LEFT);
    const bool right = input::down(KEY_RIGHT);
    if (left && right) {
        // the paddle stays
    } else if (left) {
        x -= AimStep;
    } else if (right) {
        x += AimStep;
    }
    x = std::max(std::min(x, AimMaxX), AimMinX);
}

float nextPaddleVelocity(const Paddle &paddle)
{
    float v = paddle.velocity;
    const bool left = input::down(KEY_LEFT);
    const bool right = input::down(KEY_RIGHT);
    if (left && right) {
        // glides on at its velocity, without deceleration
    } else if (left) {
        v -= paddle.acceleration;
        if (v < -paddle.maxSpeed) {
            v = -paddle.maxSpeed;
        }
    } else if (right) {
        v += paddle.acceleration;
        if (v > paddle.maxSpeed) {
            v = paddle.maxSpeed;
        }
    } else {
        if (v > 0) {
            // Gliding from 180, 21 frames leave 12, and the next gives 4, which the threshold
            // below turns into 0. Without that threshold the velocity would swing between 4 and -4
            // for ever.
            v -= paddle.deceleration;
        } else if (v < 0) {
            v += paddle.deceleration;
        }
        // The threshold is the acceleration, so that a slow glide ends at once.
        if ((v < 0 && v > -paddle.acceleration) || (v > 0 && v < paddle.acceleration)) {
            v = 0;
        }
    }
    return v;
}

// Stopping at a side also clears the velocity. Were -180 kept at the left side, the right key
// would need 18 frames just to cancel it before the paddle moved.
void movePaddle(Paddle &paddle, float dt, float v)
{
    paddle.rect.x += dt * v;
    if (paddle.rect.x < FieldLeft) {
        paddle.rect.x = FieldLeft;
        v = 0;
    } else if (paddle.rect.x + paddle.rect.width > FieldRight) {
        paddle.rect.x = FieldRight - paddle.rect.width;
        v = 0;
    }
    paddle.velocity = v;
}

// Points, time, lives, bricks and the paddle are left as they are; only the ball and the launch
// are set back.
void restBall(BricksState &state)
{
    state.launched = false;
    state.ball.rect = BallRest;
    state.ball.angle = HalfPi;
    state.ball.speed = BaseBallSpeed;
}

void layOutWall(BricksState &state, std::uint64_t seedValue)
{
    RandomSource random{};
    seed(random, seedValue);
    for (std::size_t i = 0; i < BrickCount; ++i) {
        const auto column = static_cast<float>(i % BrickColumns);
        const std::size_t wholeRows = i / BrickColumns;
        const auto row = static_cast<float>(wholeRows);
        Brick &brick = state.bricks[i];
        brick.rect = Rectangle{WallLeft + BrickPitchX * column, WallTop + BrickPitchY * row, BrickWidth, BrickHeight};
        std::uint8_t byte = 0;
        fillBytes(random, &byte, 1);
        // The byte's top bit decides, so bytes 0 to 127 give 1 hit point and 128 to 255 give 2.
        // One byte is drawn per brick in index order, so changing that order changes the wall a
        // seed gives.
        brick.hitPoints = static_cast<std::uint8_t>(1 + (byte >> 7));
    }
}

// Mirrors the ball's left edge at the side walls, as the side-wall rule does. Whole round trips
// are taken off first, so that even a nearly level path folds in a few steps.
float fold(float u, float limit)
{
    // The remainder keeps the sign of u. With a limit of 500, 2530 becomes 530 and folds to 470,
    // while -980 becomes 980 and then 20. The limit must be above zero.
    u = std::fmod(u, 2 * limit);
    while (u < 0 || u > limit) {
        u = u < 0 ? -u : 2 * limit - u;
    }
    return u;
}

void drawPaddle(const Paddle &paddle)
{
    const Rectangle &r = paddle.rect;
    const float half = r.width * 0.5f;
    DrawRectangleGradientH(static_cast<int>(r.x + 1), static_cast<int>(r.y), static_cast<int>(half - 1),
                           static_cast<int>(r.height), DARKPURPLE, LightViolet);
    DrawRectangleGradientH(static_cast<int>(r.x + half), static_cast<int>(r.y), static_cast<int>(half),
                           static_cast<int>(r.height), LightViolet, DARKPURPLE);
    DrawRectangleLinesEx(r, 1, PURPLE);
}

// Where a falling ball will meet the paddle's line, seen only against the side walls: a bounce
// arrow when the paddle stands there now, else an arrow down to where the ball would be lost.
void drawPathMarker(const BricksState &state)
{
    const Ball &ball = state.ball;
    const Rectangle &paddle = state.paddle.rect;
    const float h = ball.rect.height * 0.5f;
    const float s = std::sin(ball.angle);
    const float co = std::cos(ball.angle);
    // Only a falling ball gets a marker; this also keeps the divisions below away from zero.
    if (!(s > 0)) {
        return;
    }
    // This is a length along the path, not a time, as the speed plays no part. With the ball's
    // bottom 100 px above the paddle and a sine of 0.5, it is 200 px.
    const float tPaddle = ((paddle.y - h) - (ball.rect.y + h)) / s;
    if (!(tPaddle > 0)) {
        return;
    }
    const float tBottom = ((FieldBottom - h) - (ball.rect.y + h)) / s;
    if (!(tBottom > 0)) {
        return;
    }
    // The fold works on the ball's left edge, which can go no further right than this; half the
    // width then gives the centre.
    const float limit = FieldRight - ball.rect.width;
    const float centreX = fold(ball.rect.x + tPaddle * co, limit) + ball.rect.width * 0.5f;

    if (paddle.x <= centreX && centreX <= paddle.x + paddle.width) {
        const Vector2 e{centreX, paddle.y - h};
        const float v = paddleBounceAngle(centreX, paddle);
        const Vector2 f = plus(e, along(v, ArrowLength));
        drawStroke(e, f);
        drawStroke(f, minus(f, along(v - ArrowHeadAngle, ArrowHeadLength)));
        drawStroke(f, minus(f, along(v + ArrowHeadAngle, ArrowHeadLength)));
        return;
    }
    const float cx = fold(ball.rect.x + tBottom * co, limit) + ball.rect.width * 0.5f;
    const Vector2 tip{cx, FieldBottom - h};
    drawStroke(Vector2{cx, FieldBottom - h - ArrowLength}, tip);
    drawStroke(tip, plus(tip, DownHeadLeft));
    drawStroke(tip, plus(tip, DownHeadRight));
}

void drawWall(const BricksState &state)
{
    for (const Brick &brick : state.bricks) {
        if (brick.hitPoints == 0) {
            continue;
        }
        DrawRectangleRec(brick.rect, brick.hitPoints == 2 ? GRAY : LIGHTGRAY);
        DrawRectangleLinesEx(brick.rect, 1, DARKGRAY);
    }
}

void drawBall(const Ball &ball)
{
    const Rectangle &r = ball.rect;
    DrawCircleV(Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f}, std::min(r.width, r.height) * 0.5f, LIME);
}
} // namespace

void bricksInit(BricksState &state)
{
    bricksInitWithSeed(state, clockSeed());
}

// The seed decides only the bricks' hit points, so the same seed always gives the same wall.
void bricksInitWithSeed(BricksState &state, std::uint64_t seedValue)
{
    state.points = 0;
    state.time = 0;
    state.paddle = Paddle{PaddleStart, 0, PaddleAcceleration, PaddleDeceleration, PaddleMaxSpeed};
    state.ball = Ball{BallRest, HalfPi, BaseBallSpeed};
    state.lives = StartLives;
    state.launched = false;
    layOutWall(state, seedValue);
}

bool bricksUpdate(BricksState &state)
{
    const float dt = GetFrameTime();
    if (!state.launched) {
        // The ball moves from the update after the launch.
        updateAiming(state);
        return false;
    }
    state.time += dt;

    movePaddle(state.paddle, dt, nextPaddleVelocity(state.paddle));

    Ball &ball = state.ball;
    ball.rect.x += dt * (ball.speed * std::cos(ball.angle));
    ball.rect.y += dt * (ball.speed * std::sin(ball.angle));

    if (ball.rect.x <= FieldLeft) {
        ball.rect.x = FieldLeft;
        // Reverses the horizontal direction and keeps the vertical one: 60 degrees becomes 120.
        ball.angle = Pi - ball.angle;
    } else if (ball.rect.x + ball.rect.width >= FieldRight) {
        ball.rect.x = FieldRight - ball.rect.width;
        ball.angle = Pi - ball.angle;
    }

    if (ball.rect.y <= Ceiling) {
        ball.rect.y = Ceiling;
        ball.angle = -ball.angle;
        // The gain adds up, 300 to 316 to 332, until the paddle or a lost ball sets the base speed
        // again.
        ball.speed += CeilingSpeedGain;
    } else if (ball.rect.y + ball.rect.height > FieldBottom) {
        ball.rect.y = FieldBottom - ball.rect.height;
        ball.angle = -ball.angle;
        state.lives -= 1;
        if (state.lives == 0) {
            return true;
        }
        // The paddle keeps its place and velocity; the next aiming update pulls it into range.
        restBall(state);
    }

    const Rectangle &paddle = state.paddle.rect;
    // The sine test lets a ball that is already rising pass through the paddle without a second
    // bounce or point.
    if (CheckCollisionRecs(paddle, ball.rect) && std::sin(ball.angle) > 0) {
        state.points += PaddlePoints;
        ball.speed = BaseBallSpeed;
        ball.rect.y = paddle.y - ball.rect.height - 1;
        ball.angle = paddleBounceAngle(ball.rect.x + ball.rect.width * 0.5f, paddle);
    }

    return brickStep(state);
}

namespace bricks
{
// At most one brick is hit per call, the first in index order, so touching two at once turns the
// ball once instead of twice, which would cancel out. The call that breaks the last brick still
// returns false; the next one finds none standing and returns true.
bool brickStep(BricksState &state)
{
    bool standing = false;
    for (Brick &brick : state.bricks) {
        if (brick.hitPoints == 0) {
            continue;
        }
        standing = true;
        if (CheckCollisionRecs(brick.rect, state.ball.rect)) {
            brick.hitPoints -= 1;
            state.points += BrickPoints;
            state.ball.angle = -state.ball.angle;
            return false;
        }
    }
    return !standing;
}

// Maps the place of the hit to an upward angle from 240 degrees at the left edge through 270 in
// the middle to 300 at the right edge. For a paddle at 100 of width 80, a centre of 160 gives an
// offset of 0.5 and so 285 degrees. The clamp covers a ball whose centre is beyond an edge. The
// width must not be zero.
float paddleBounceAngle(float centreX, Rectangle paddleRect)
{
    const float half = paddleRect.width * 0.5f;
    float offset = (centreX - (paddleRect.x + half)) / half;
    offset = std::min(offset, 1.0f);
    offset = std::max(offset, -1.0f);
    return (offset + 1) * 0.5f * ThirdPi + FourThirdsPi;
}
} // namespace bricks

void bricksDraw(const BricksState &state)
{
    DrawRectangle(0, 0, PlayAreaSize, static_cast<int>(Ceiling), BLACK);
    drawPaddle(state.paddle);
    drawPathMarker(state);
    drawWall(state);
    drawBall(state.ball);
    const char *text = state.launched ? bricksStatusText(state) : AimText;
    drawCentredText(text, StatusLineY, StatusLineSize, RAYWHITE);
}

const char *bricksStatusText(const BricksState &state)
{
    // The text lies in a buffer of TextFormat's own that later calls reuse, so copy it to keep it
    // and do not free it.
    return TextFormat(StatusFormat, static_cast<double>(state.time), static_cast<int>(state.points),
                      static_cast<int>(state.lives));
}
