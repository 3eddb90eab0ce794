/*
 * Checks how a new Bricks game is laid out and how its wall takes hits, up to a whole wall played
 * to its end. The set-up tests hold bricksInit and bricksInitWithSeed against fixed numbers, the
 * bare generator and each other. The hit tests place the ball by hand and call brickStep for one
 * hit at a time, or bricksUpdate where the end of the game matters. Frame time and key taps come
 * from the fake raylib rather than from BricksState, so the tests that depend on them set them
 * before the update and close each frame with endFrame.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "games/bricks/bricks.h"
#include "shell/random.h"
#include "tests/support/clock_seed.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{
using namespace bricks;
using testsupport::caseName;
using testsupport::sameRect;

// The fixed seed gives the same hit points on every run, and setting launched directly skips the
// aiming phase, in which no brick can be hit.
BricksState inPlay()
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    state.launched = true;
    return state;
}

// Zero hit points is all that marks a brick as gone. The rectangles stay, so a test can bring one
// brick back by giving it hit points and still find its place.
void knockOutAll(BricksState &state)
{
    for (Brick &brick : state.bricks) {
        brick.hitPoints = 0;
    }
}

TEST(BricksInit, StartsAFreshGameWhateverTheBlockHeld)
{
    BricksState state;
    // Filling the block with a nonzero pattern exposes a field that bricksInit leaves unset, which
    // zeroed memory could hide.
    std::memset(&state, 0x5A, sizeof state);
    bricksInit(state);
    EXPECT_EQ(state.points, 0u);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.lives, 3);
    EXPECT_FALSE(state.launched);

    const Paddle &paddle = state.paddle;
    EXPECT_EQ(paddle.rect.x, 240.0f);
    EXPECT_EQ(paddle.rect.y, 496.0f);
    EXPECT_EQ(paddle.rect.width, 64.0f);
    EXPECT_EQ(paddle.rect.height, 12.0f);
    EXPECT_EQ(paddle.velocity, 0.0f);
    EXPECT_EQ(paddle.acceleration, 10.0f);
    EXPECT_EQ(paddle.deceleration, 8.0f);
    EXPECT_EQ(paddle.maxSpeed, 180.0f);

    const Ball &ball = state.ball;
    // The ball sits centred over the paddle, 268 + 4 = 240 + 32 = 272, and its bottom edge at 487
    // + 8 = 495 is one pixel above the paddle's top at 496.
    EXPECT_EQ(ball.rect.x, 268.0f);
    EXPECT_EQ(ball.rect.y, 487.0f);
    EXPECT_EQ(ball.rect.width, 8.0f);
    EXPECT_EQ(ball.rect.height, 8.0f);
    EXPECT_EQ(ball.angle, 1.5707964f);
    EXPECT_EQ(ball.speed, 300.0f);
}

TEST(BricksWall, Is14By8BricksRowByRowWithTwoPixelGaps)
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    struct Place {
        std::size_t index;
        float x;
        float y;
    };
    // A brick's place follows from its index in steps of 32 + 2 across and 12 + 2 down. Index 20
    // is row 1, column 6: x = 20 + 6 * 34 = 224, y = 256 + 14 = 270.
    for (const Place &p : {Place{0, 20, 256}, Place{1, 54, 256}, Place{13, 462, 256}, Place{14, 20, 270},
                           Place{20, 224, 270}, Place{98, 20, 354}, Place{111, 462, 354}}) {
        const Rectangle &r = state.bricks[p.index].rect;
        EXPECT_EQ(r.x, p.x) << p.index;
        EXPECT_EQ(r.y, p.y) << p.index;
    }
    for (const Brick &brick : state.bricks) {
        EXPECT_EQ(brick.rect.width, 32.0f);
        EXPECT_EQ(brick.rect.height, 12.0f);
    }
}

TEST(BricksWall, EveryBrickStandsWithOneOrTwoHitPointsDrawnAnewAtEveryStart)
{
    BricksState first{};
    BricksState second{};
    bricksInit(first);
    bricksInit(second);
    int strong = 0;
    bool differ = false;
    for (std::size_t i = 0; i < BrickCount; ++i) {
        const std::uint8_t hp = first.bricks[i].hitPoints;
        ASSERT_TRUE(hp == 1 || hp == 2) << i;
        strong += hp == 2;
        // One differing brick is enough, since two independent walls of 112 fair draws would agree
        // only once in 2^112.
        differ = differ || hp != second.bricks[i].hitPoints;
    }
    // Equal chances: a wall of one kind only is far outside what 112 fair draws give.
    EXPECT_GT(strong, 20);
    EXPECT_LT(strong, 92);
    EXPECT_TRUE(differ) << "two starts built the same wall";
}

TEST(BricksWall, HitPointsAreOneByteOfTheSeededGeneratorPerBrickInOrder)
{
    BricksState state{};
    bricksInitWithSeed(state, 0);
    // A byte of 128 or more makes a brick of two hit points.
    RandomSource reference{};
    // The reference starts from the same seed and advances one word per brick, so an extra or
    // missing draw during set-up would shift the bricks after it and show up here.
    seed(reference, 0);
    for (std::size_t i = 0; i < BrickCount; ++i) {
        const std::uint64_t lowestByte = nextWord(reference) & 0xFF;
        EXPECT_EQ(state.bricks[i].hitPoints, lowestByte >= 128 ? 2 : 1) << i;
    }
}

// Every field that a new game sets.
bool sameNewGame(const BricksState &a, const BricksState &b)
{
    bool same = a.points == b.points && a.time == b.time && sameRect(a.paddle.rect, b.paddle.rect) &&
                a.paddle.velocity == b.paddle.velocity && a.paddle.acceleration == b.paddle.acceleration &&
                a.paddle.deceleration == b.paddle.deceleration && a.paddle.maxSpeed == b.paddle.maxSpeed &&
                sameRect(a.ball.rect, b.ball.rect) && a.ball.angle == b.ball.angle && a.ball.speed == b.ball.speed &&
                a.lives == b.lives && a.launched == b.launched;
    for (std::size_t i = 0; i < BrickCount; ++i) {
        // Once same is false it stays false, so a later matching brick cannot hide an earlier
        // difference.
        same = same && sameRect(a.bricks[i].rect, b.bricks[i].rect) && a.bricks[i].hitPoints == b.bricks[i].hitPoints;
    }
    return same;
}

TEST(BricksInit, IsTheSeededInitFedWithTheClocksReading)
{
    // The seed bricksInit took is not visible, so it is searched for: the result has a value only
    // if some clock reading, given to the seeded init, yields a game that sameNewGame accepts.
    EXPECT_TRUE(testsupport::clockSeedTakenBy(bricksInit, bricksInitWithSeed, sameNewGame).has_value())
        << "no reading of the clock builds the wall that bricksInit built";
}

// ---- hitting bricks

struct OverlapCase : testsupport::NamedCase {
    Rectangle ball;
    // The brick the first step must take; second also overlaps the ball and must stay untouched
    // until the next step.
    std::size_t first;
    std::size_t second;
};

class OverlappingBricks : public testing::TestWithParam<OverlapCase>
{
};

TEST_P(OverlappingBricks, AreHitOneAtATimeLowestIndexFirst)
{
    const OverlapCase &c = GetParam();
    BricksState state = inPlay();
    for (Brick &brick : state.bricks) {
        brick.hitPoints = 1;
    }
    state.ball.rect = c.ball;
    // A hit negates the angle, which flips the vertical direction and keeps the horizontal one,
    // because sin(-a) = -sin(a) and cos(-a) = cos(a). Two hits therefore give back exactly 4.5.
    state.ball.angle = 4.5f;

    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.bricks[c.first].hitPoints, 0);
    EXPECT_EQ(state.bricks[c.second].hitPoints, 1);
    EXPECT_EQ(state.points, 10u);
    EXPECT_EQ(state.ball.angle, -4.5f);

    // Still overlapping the other one: the next step hits it and reverses again.
    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.bricks[c.second].hitPoints, 0);
    EXPECT_EQ(state.points, 20u);
    EXPECT_EQ(state.ball.angle, 4.5f);
}

// Brick 0 ends at x 52 and y 268, its neighbours start at 54 and 270. A ball from 49 to 57 across
// or 265 to 273 down bridges the gap. In the corner case it overlaps bricks 0, 1, 14 and 15, and
// after 0 the next in index order is 1.
INSTANTIATE_TEST_SUITE_P(Neighbours, OverlappingBricks,
                         testing::Values(OverlapCase{"SideBySide", Rectangle{49, 260, 8, 8}, 0, 1},
                                         OverlapCase{"OneAboveTheOther", Rectangle{30, 265, 8, 8}, 0, 14},
                                         OverlapCase{"FourCornersTakeTheUpperLeft", Rectangle{49, 265, 8, 8}, 0, 1}),
                         caseName<OverlapCase>);

TEST(BricksWall, EdgeContactIsNoHit)
{
    BricksState state = inPlay();
    state.ball.rect = Rectangle{12, 260, 8, 8}; // right edge on the first brick's left edge
    const std::uint8_t before = state.bricks[0].hitPoints;
    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.bricks[0].hitPoints, before);
    EXPECT_EQ(state.points, 0u);
}

TEST(BricksWall, StrongBrickSurvivesOneHitAndScoresTwenty)
{
    BricksState state = inPlay();
    state.bricks[20].hitPoints = 2;
    const Rectangle brick = state.bricks[20].rect;
    // The 8 by 8 ball lies wholly inside the 32 by 12 brick, so no neighbour can take a hit in its
    // place, before or after the brick is gone.
    state.ball.rect = Rectangle{brick.x + 10, brick.y + 2, 8, 8};

    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.bricks[20].hitPoints, 1);
    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.bricks[20].hitPoints, 0);
    EXPECT_EQ(state.points, 20u);

    // Gone: the ball passes through the gap it left.
    const float angle = state.ball.angle;
    EXPECT_FALSE(brickStep(state));
    EXPECT_EQ(state.points, 20u);
    EXPECT_EQ(state.ball.angle, angle);
}

TEST(BricksWall, TheLastBrickEndsTheGameOnTheNextUpdate)
{
    BricksState state = inPlay();
    knockOutAll(state);
    state.bricks[50].hitPoints = 1;
    const Rectangle brick = state.bricks[50].rect;
    state.ball.rect = Rectangle{brick.x + 10, brick.y + 2, 8, 8};
    // With no time passing, the ball has no distance to travel and still overlaps the brick when
    // the update looks for hits.
    fake::setFrameTime(0);

    EXPECT_FALSE(bricksUpdate(state));
    EXPECT_EQ(state.bricks[50].hitPoints, 0);
    EXPECT_EQ(state.points, 10u);
    fake::endFrame();
    EXPECT_TRUE(bricksUpdate(state));
}

// bricksInit leaves launched false, so both an overlapping brick and an empty wall must be
// ignored.
TEST(BricksWall, NoBrickIsHitAndTheGameCannotEndWhileAiming)
{
    BricksState state{};
    bricksInit(state);
    knockOutAll(state);
    state.bricks[0].hitPoints = 1;
    state.ball.rect = state.bricks[0].rect;
    EXPECT_FALSE(bricksUpdate(state));
    EXPECT_EQ(state.bricks[0].hitPoints, 1);
    knockOutAll(state);
    EXPECT_FALSE(bricksUpdate(state));
}

// Plays a whole wall that stands in one column above the paddle: the ball goes straight up and
// down between the paddle and the lowest standing brick until the column is gone.
TEST(BricksScore, ClearedWallScoresTenPerHitPointPlusOnePerPaddleContact)
{
    BricksState state{};
    bricksInit(state);
    unsigned hitPoints = 0;
    for (std::size_t i = 0; i < BrickCount; ++i) {
        // Column 7 spans x 258 to 290 and the ball 268 to 276, so a vertical flight meets only
        // these eight bricks.
        if (i % BrickColumns != 7) {
            state.bricks[i].hitPoints = 0;
        }
        hitPoints += state.bricks[i].hitPoints;
    }
    fake::setFrameTime(1.0f / 144);
    fake::tap(KEY_SPACE);

    unsigned contacts = 0;
    bool over = false;
    // The frame limit turns a game that never finishes into a failed assertion instead of an
    // endless loop.
    for (int frame = 0; frame < 100000 && !over; ++frame) {
        // The direction is read before the update changes it; y grows downwards, so a positive
        // sine means falling.
        const bool falling = std::sin(state.ball.angle) > 0;
        over = bricksUpdate(state);
        fake::endFrame();
        // Only a turn from falling to rising at the paddle's height counts; turns at bricks go the
        // other way.
        if (falling && std::sin(state.ball.angle) < 0 && state.ball.rect.y == 487.0f) {
            ++contacts;
        }
    }
    ASSERT_TRUE(over);
    EXPECT_EQ(state.lives, 3) << "the ball was never lost";
    for (const Brick &brick : state.bricks) {
        EXPECT_EQ(brick.hitPoints, 0);
    }
    EXPECT_GT(contacts, 0u);
    EXPECT_EQ(state.points, 10 * hitPoints + contacts);
}

} // namespace
