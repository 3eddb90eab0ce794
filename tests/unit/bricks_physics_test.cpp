/*
 * Drives bricksUpdate() with keys and frame times set in the fake raylib, and compares the state
 * it leaves behind. Tests of play start from inPlay(), whose parked ball keeps out of the way
 * until a test places it; tests of aiming and launching start from a fresh game. One update stands
 * for one frame, and fake::endFrame() separates it from the next where a test runs several. Many
 * expectations use exact equality, since their values are whole numbers or are set by a clamp.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "games/bricks/bricks.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{
using namespace bricks;
using testsupport::caseName;

constexpr float Up = 4.712389f;    // 3 pi / 2
constexpr float Down = 1.5707964f; // pi / 2

// A game in play with the ball parked in the open band above the wall, where nothing touches it.
BricksState inPlay()
{
    // The wall stays whole here. The ball's 8 pixels from y 200 lie clear of the ceiling at 128,
    // and with speed 0 it stays there however many frames a test runs.
    BricksState state{};
    bricksInitWithSeed(state, 1);
    state.launched = true;
    state.ball.rect = Rectangle{100, 200, 8, 8};
    state.ball.speed = 0;
    return state;
}

// A false leaves that key as it is and does not release it.
void holdKeys(bool left, bool right)
{
    if (left) {
        fake::hold(KEY_LEFT);
    }
    if (right) {
        fake::hold(KEY_RIGHT);
    }
}

// ---- paddle velocity: per frame, whatever the frame time

struct VelocityCase : testsupport::NamedCase {
    float start;
    bool left;
    bool right;
    // The frames must be in rising order, because the test only ever steps forward to the next
    // one.
    std::vector<std::pair<int, float>> checkpoints; // (frame, velocity after that frame)
};

class PaddleVelocity : public testing::TestWithParam<VelocityCase>
{
};

TEST_P(PaddleVelocity, FollowsTheKeysFrameByFrame)
{
    const VelocityCase &c = GetParam();
    BricksState state = inPlay();
    state.paddle.velocity = c.start;
    // At no more than 180 px/s, 50 frames of a millisecond move the paddle 9 pixels at most, and
    // from 240 the nearer edge is 208 away.
    fake::setFrameTime(0.001f); // far from the edges for every case
    holdKeys(c.left, c.right);
    int frame = 0;
    for (const auto &[at, want] : c.checkpoints) {
        // Steps up to the checkpoint's frame, so frames between two checkpoints run without a
        // comparison.
        while (frame < at) {
            ASSERT_FALSE(bricksUpdate(state));
            fake::endFrame();
            ++frame;
        }
        EXPECT_EQ(state.paddle.velocity, want) << "after frame " << at;
    }
}

// A held key changes the velocity by 10 per frame up to 180, so full speed takes 18 frames. With
// no key it falls by 8 per frame: 180 - 21 * 8 = 12. The last step is a cut to zero, as 20 still
// slows to 12, but 17 and 12 go straight to 0. In a reversal only the key's 10 counts, without the
// 8 on top: zero comes in frame 18 and full speed the other way in frame 36.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PaddleVelocity,
    testing::Values(VelocityCase{"RightFromRestReachesFullSpeedIn18Frames",
                                 0,
                                 false,
                                 true,
                                 {{1, 10}, {2, 20}, {17, 170}, {18, 180}, {19, 180}, {40, 180}}},
                    VelocityCase{"LeftFromRest", 0, true, false, {{1, -10}, {9, -90}, {18, -180}, {25, -180}}},
                    VelocityCase{"ReleaseAtFullSpeedStopsInThe22ndFrame",
                                 180,
                                 false,
                                 false,
                                 {{1, 172}, {2, 164}, {20, 20}, {21, 12}, {22, 0}, {23, 0}}},
                    VelocityCase{"ReleaseLeftwards", -180, false, false, {{1, -172}, {21, -12}, {22, 0}, {30, 0}}},
                    VelocityCase{"ReversalPassesThroughZeroToFullSpeed",
                                 180,
                                 true,
                                 false,
                                 {{1, 170}, {17, 10}, {18, 0}, {19, -10}, {35, -170}, {36, -180}, {37, -180}}},
                    VelocityCase{"BothKeysGlideWithoutDeceleration", 100, true, true, {{1, 100}, {50, 100}}},
                    // A glide slower than the acceleration ends at once.
                    VelocityCase{"SlowGlideBelowTheThresholdStops", 17, false, false, {{1, 0}}}),
    caseName<VelocityCase>);

// The velocity is raised before the move, so the first frame already travels: 0 + 10 = 10 px/s,
// times 0.5 s, gives 240 + 5. The old velocity would leave the paddle at 240.
TEST(BricksPaddle, MovesByFrameTimeTimesVelocity)
{
    BricksState state = inPlay();
    fake::setFrameTime(0.5f);
    fake::hold(KEY_RIGHT);
    bricksUpdate(state);
    EXPECT_EQ(state.paddle.rect.x, 245.0f);
    EXPECT_EQ(state.paddle.rect.y, 496.0f);
}

struct EdgeCase {
    float x;
    float velocity;
    int key;
    float stopsAt;
};

void PrintTo(const EdgeCase &c, std::ostream *out)
{
    *out << "x " << c.x << " at " << c.velocity << " px/s";
}

class PaddleEdge : public testing::TestWithParam<EdgeCase>
{
};

// Reaching an edge clears the velocity even while the key towards it is held, so a later reversal
// starts from rest.
TEST_P(PaddleEdge, StopsDeadAtTheEdge)
{
    const EdgeCase &c = GetParam();
    BricksState state = inPlay();
    state.paddle.rect.x = c.x;
    state.paddle.velocity = c.velocity;
    fake::setFrameTime(0.1f);
    fake::hold(c.key);
    bricksUpdate(state);
    EXPECT_EQ(state.paddle.rect.x, c.stopsAt);
    EXPECT_EQ(state.paddle.velocity, 0.0f);
}

// Both cases would overshoot: 2 - 18 = -16 and 440 + 18 = 458. The right limit is the field's
// width of 512 less the paddle's 64.
INSTANTIATE_TEST_SUITE_P(BothSides, PaddleEdge,
                         testing::Values(EdgeCase{2, -180, KEY_LEFT, 0}, EdgeCase{440, 180, KEY_RIGHT, 448}));

TEST(BricksPaddle, BothKeysHeldGlideOnUntilTheEdgeStopsThePaddle)
{
    BricksState state = inPlay();
    state.paddle.rect.x = 300;
    state.paddle.velocity = 150;
    fake::setFrameTime(1.0f / 144);
    holdKeys(true, true);
    int frames = 0;
    // The count of frames bounds the loop, so a paddle that never arrives fails the test instead
    // of hanging it.
    while (state.paddle.rect.x < 448 && frames < 1000) {
        // Compared before the update, so the frame that reaches the edge and clears the velocity
        // does not trip it.
        ASSERT_EQ(state.paddle.velocity, 150.0f) << "frame " << frames;
        bricksUpdate(state);
        fake::endFrame();
        ++frames;
    }
    EXPECT_EQ(state.paddle.rect.x, 448.0f);
    EXPECT_EQ(state.paddle.velocity, 0.0f);
    EXPECT_GT(frames, 100); // (448 - 300) / 150 s at 144 frames per second
}

// ---- aiming

struct AimCase : testsupport::NamedCase {
    float startX;
    bool left;
    bool right;
    int frames;
    float endX;
};

class Aiming : public testing::TestWithParam<AimCase>
{
};

// In aiming the keys move the paddle itself by a pixel per frame, and velocity plays no part. The
// velocity of -120 is there to show that it is neither used nor changed.
TEST_P(Aiming, MovesOnePixelPerFrameWithinRange)
{
    const AimCase &c = GetParam();
    BricksState state{};
    bricksInitWithSeed(state, 1);
    state.paddle.rect.x = c.startX;
    state.paddle.velocity = -120;
    fake::setFrameTime(0.5f); // not scaled: a whole second would be far more than a pixel
    holdKeys(c.left, c.right);
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_FALSE(bricksUpdate(state));
        // Checked from the first frame on, so a paddle that starts outside the range must be back
        // inside after a single update.
        EXPECT_GE(state.paddle.rect.x, 212.0f);
        EXPECT_LE(state.paddle.rect.x, 268.0f);
        fake::endFrame();
    }
    EXPECT_EQ(state.paddle.rect.x, c.endX);
    // Aiming leaves the clock, the ball and the paddle's velocity alone.
    EXPECT_FALSE(state.launched);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.paddle.velocity, -120.0f);
    EXPECT_EQ(state.ball.rect.x, 268.0f);
    EXPECT_EQ(state.ball.rect.y, 487.0f);
}

// The range is 28 pixels either side of 240. At its ends the resting ball's centre, x 272, is
// 60/64 or 4/64 of the way along the paddle, so the ball is above the paddle wherever the aim
// ends.
INSTANTIATE_TEST_SUITE_P(Cases, Aiming,
                         testing::Values(AimCase{"RightFivePixels", 240, false, true, 5, 245},
                                         AimCase{"LeftFivePixels", 240, true, false, 5, 235},
                                         AimCase{"ClampedOnTheRight", 240, false, true, 100, 268},
                                         AimCase{"ClampedOnTheLeft", 240, true, false, 100, 212},
                                         AimCase{"BothKeysStay", 240, true, true, 10, 240},
                                         AimCase{"JumpsBackFromTheLeftEdge", 0, false, false, 1, 212},
                                         AimCase{"JumpsBackFromTheRightEdge", 448, false, false, 1, 268}),
                         caseName<AimCase>);

// Launching takes effect at the end of an aiming update: the paddle still moves its one pixel,
// while the clock and the ball wait for the next update.
TEST(BricksLaunch, SpacePressStillAimsAndTheBallMovesFromTheNextUpdate)
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    fake::setFrameTime(1.0f / 144);
    fake::press(KEY_SPACE);
    fake::hold(KEY_RIGHT);
    EXPECT_FALSE(bricksUpdate(state));
    EXPECT_TRUE(state.launched);
    EXPECT_EQ(state.paddle.rect.x, 241.0f);
    EXPECT_EQ(state.paddle.velocity, 0.0f);
    EXPECT_EQ(state.ball.rect.y, 487.0f);
    EXPECT_EQ(state.time, 0.0f);
    fake::endFrame();
    // Without a held key the paddle stays at 241, the position that the expected angle is worked
    // out from.
    fake::release(KEY_RIGHT);

    // The ball falls into the paddle below it and is sent off at the aimed angle.
    EXPECT_FALSE(bricksUpdate(state));
    // The catch scores one point and sets the ball back on its resting height, 487, where its
    // bottom edge is one pixel above the paddle.
    EXPECT_EQ(state.points, 1u);
    EXPECT_EQ(state.ball.rect.y, 487.0f);
    // The ball's centre is 31/64 of the way along the paddle, a little left of the middle, so it
    // leaves at 240 + 60 * 31/64 = 269.06 degrees.
    EXPECT_FLOAT_EQ(state.ball.angle, paddleBounceAngle(272, Rectangle{241, 496, 64, 12}));
    EXPECT_LT(std::sin(state.ball.angle), 0.0f);
    EXPECT_FLOAT_EQ(state.time, 1.0f / 144);
}

// A launch needs the press itself; a key that is merely down is not enough.
TEST(BricksLaunch, HoldingSpaceWithoutANewPressDoesNotLaunch)
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    fake::hold(KEY_SPACE);
    bricksUpdate(state);
    EXPECT_FALSE(state.launched);
}

// ---- the paddle's bounce angle

struct BounceCase {
    float centreX;
    float angle;
};

void PrintTo(const BounceCase &c, std::ostream *out)
{
    *out << "centre x " << c.centreX;
}

class BounceAngle : public testing::TestWithParam<BounceCase>
{
};

// The angle runs linearly from 240 to 300 degrees over the paddle's 64 pixels and is held at those
// limits beyond the ends. So the ball goes up from whatever point it hits.
TEST_P(BounceAngle, RunsFromLeftEndToRightEndAndStaysAtTheLimits)
{
    EXPECT_FLOAT_EQ(paddleBounceAngle(GetParam().centreX, Rectangle{240, 496, 64, 12}), GetParam().angle);
}

// For the last case, 300 is 60 pixels from the left end: 240 + 60 * 60/64 = 296.25 degrees, or
// 5.1705 radians.
INSTANTIATE_TEST_SUITE_P(AlongThePaddle, BounceAngle,
                         testing::Values(BounceCase{240, 4.1887903f},  // left end: 240 degrees
                                         BounceCase{100, 4.1887903f},  // beyond it
                                         BounceCase{272, 4.712389f},   // centre: straight up
                                         BounceCase{304, 5.2359879f},  // right end: 300 degrees
                                         BounceCase{500, 5.2359879f},  // beyond it
                                         BounceCase{300, 5.170538f})); // 7/8 of the way right

// ---- walls, ceiling and bottom

struct SideCase {
    float x;
    bool touches;
    float endX;
};

void PrintTo(const SideCase &c, std::ostream *out)
{
    *out << "x " << c.x;
}

class SideWall : public testing::TestWithParam<SideCase>
{
};

// Contact alone decides, not direction: 4.0 heads left, and it is mirrored at the right wall just
// the same. A ball beyond a wall is also put back on it.
TEST_P(SideWall, MirrorsTheAngleWhenTouched)
{
    const SideCase &c = GetParam();
    BricksState state = inPlay();
    state.ball.rect.x = c.x;
    state.ball.angle = 4.0f;
    fake::setFrameTime(0); // the ball stays where the case puts it
    bricksUpdate(state);
    EXPECT_EQ(state.ball.rect.x, c.endX);
    // pi minus the angle turns the cosine round and keeps the sine: 4.0 becomes -0.858, still
    // rising at the same slope but to the right. The result is not brought back into 0 to 2 pi.
    EXPECT_FLOAT_EQ(state.ball.angle, c.touches ? 3.1415927f - 4.0f : 4.0f);
}

// The ball's left edge may lie between 0 and 504, which is 512 less its width of 8. Both limits
// count as contact, and half a pixel inside does not.
INSTANTIATE_TEST_SUITE_P(Edges, SideWall,
                         testing::Values(SideCase{0, true, 0}, SideCase{0.5f, false, 0.5f}, SideCase{-3, true, 0},
                                         SideCase{504, true, 504}, SideCase{503.5f, false, 503.5f},
                                         SideCase{510, true, 504}));

// Each contact adds 16, so 300 becomes 316 and then 332. The paddle puts the speed back to 300 and
// does not take off a step.
TEST(BricksBall, EveryCeilingContactAddsSpeedUntilThePaddleRestoresIt)
{
    BricksState state = inPlay();
    state.ball.speed = 300;
    fake::setFrameTime(1.0f / 144);
    for (float want : {316.0f, 332.0f}) {
        // One pixel under the ceiling at 128; a frame at 300 px/s moves about 2.08, so the ball
        // would pass it and is set back to 128.
        state.ball.rect.y = 129;
        state.ball.angle = Up;
        bricksUpdate(state);
        EXPECT_EQ(state.ball.rect.y, 128.0f);
        EXPECT_EQ(state.ball.speed, want);
        EXPECT_GT(std::sin(state.ball.angle), 0.0f) << "now falling";
    }
    // The resting place above the middle of the paddle. At 332 px/s the frame moves 2.3 pixels,
    // which takes the bottom edge from 495 past the paddle's top at 496.
    state.ball.rect = Rectangle{268, 487, 8, 8};
    state.ball.angle = Down;
    bricksUpdate(state);
    EXPECT_EQ(state.ball.speed, 300.0f);
    // Only the paddle has scored; the two ceiling contacts gave no points.
    EXPECT_EQ(state.points, 1u);
}

// The ball is lost only when its bottom edge is past 512; here 504 + 8 is exactly 512.
TEST(BricksBall, BottomEdgeExactlyAtTheFieldBottomIsNotYetLost)
{
    BricksState state = inPlay();
    state.ball.rect = Rectangle{100, 504, 8, 8};
    state.ball.angle = Down;
    fake::setFrameTime(0);
    EXPECT_FALSE(bricksUpdate(state));
    EXPECT_EQ(state.lives, 3);
    EXPECT_TRUE(state.launched);
    EXPECT_EQ(state.ball.rect.y, 504.0f);
}

// Here the bottom edge is at 512.5, just past the limit. With a life left, the ball's place, angle
// and speed are reset, but the paddle is not touched, even though 400 is outside the aiming range.
TEST(BricksBall, LostBallGoesBackToRestAndThePaddleKeepsItsVelocity)
{
    BricksState state = inPlay();
    state.ball.rect = Rectangle{100, 504.5f, 8, 8};
    state.ball.angle = Down;
    state.ball.speed = 348;
    state.paddle.rect.x = 400;
    state.paddle.velocity = -120;
    fake::setFrameTime(0);
    holdKeys(true, true); // keeps the velocity as it is
    EXPECT_FALSE(bricksUpdate(state));
    EXPECT_EQ(state.lives, 2);
    EXPECT_FALSE(state.launched);
    EXPECT_EQ(state.ball.rect.x, 268.0f);
    EXPECT_EQ(state.ball.rect.y, 487.0f);
    EXPECT_EQ(state.ball.angle, Down);
    EXPECT_EQ(state.ball.speed, 300.0f);
    EXPECT_EQ(state.paddle.rect.x, 400.0f);
    EXPECT_EQ(state.paddle.velocity, -120.0f);
    fake::endFrame();

    // The first aiming update pulls the paddle into range; the launch resumes the velocity.
    fake::press(KEY_SPACE);
    // Both keys are still held and cancel out while aiming, so the move from 400 to 268 is the
    // clamp alone. The same update launches the ball.
    bricksUpdate(state);
    EXPECT_EQ(state.paddle.rect.x, 268.0f);
    fake::endFrame();
    fake::setFrameTime(0.01f);
    bricksUpdate(state);
    // The kept velocity acts again: 268 - 120 * 0.01 = 266.8. With the keys released it would
    // already have slowed by 8.
    EXPECT_FLOAT_EQ(state.paddle.rect.x, 266.8f);
    EXPECT_EQ(state.paddle.velocity, -120.0f);
}

// The last loss ends the game without a reset: the state stays launched and the ball stays at the
// bottom. The frame would take it to 530, and it is held at 504.
TEST(BricksBall, LosingTheLastBallEndsTheGameWithNoLivesLeft)
{
    BricksState state = inPlay();
    state.lives = 1;
    state.ball.rect = Rectangle{100, 500, 8, 8};
    state.ball.angle = Down;
    state.ball.speed = 300;
    fake::setFrameTime(0.1f);
    EXPECT_TRUE(bricksUpdate(state));
    EXPECT_EQ(state.lives, 0);
    EXPECT_TRUE(state.launched);
    EXPECT_EQ(state.ball.rect.y, 504.0f);
}

// ---- catching the ball

struct CatchCase : testsupport::NamedCase {
    float angle;
    bool caught;
};

class PaddleCatch : public testing::TestWithParam<CatchCase>
{
};

// The paddle is driven into the side of the ball; only a falling ball is caught.
TEST_P(PaddleCatch, CatchesOnlyAFallingBall)
{
    const CatchCase &c = GetParam();
    BricksState state = inPlay();
    // At 180 px/s the paddle moves 1.25 pixels in this frame, so its right edge goes from 299.5 to
    // 300.75 and overlaps the ball, whose left edge is at 300.
    state.paddle.rect.x = 235.5f; // right edge 0.5 px left of the ball
    state.paddle.velocity = 180;
    state.ball.rect = Rectangle{300, 497, 8, 8};
    state.ball.angle = c.angle;
    state.ball.speed = 300;
    fake::setFrameTime(1.0f / 144);
    fake::hold(KEY_RIGHT);
    bricksUpdate(state);
    if (c.caught) {
        EXPECT_EQ(state.points, 1u);
        EXPECT_EQ(state.ball.rect.y, 487.0f);
        // The ball's centre at 304 is past the paddle's right end at 300.75, so the angle is the
        // limit of 300 degrees.
        EXPECT_FLOAT_EQ(state.ball.angle, 5.2359879f); // beyond the right end
    } else {
        EXPECT_EQ(state.points, 0u);
        // The rising ball has moved only about 2 pixels and still overlaps the paddle, yet it
        // keeps its angle and scores nothing. A catch here would have set it to 487.
        EXPECT_LT(state.ball.rect.y, 497.0f);
        EXPECT_EQ(state.ball.angle, c.angle);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, PaddleCatch,
                         testing::Values(CatchCase{"Falling", Down, true}, CatchCase{"Rising", Up, false}),
                         caseName<CatchCase>);

TEST(BricksTime, CountsOnlyWhileTheBallIsInPlay)
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    // A quarter of a second is exact in binary, so four of them add up to exactly 1.
    fake::setFrameTime(0.25f);
    for (int i = 0; i < 4; ++i) {
        bricksUpdate(state);
        fake::endFrame();
    }
    EXPECT_EQ(state.time, 0.0f);
    // A new state, so the second count starts from zero again.
    state = inPlay();
    for (int i = 0; i < 4; ++i) {
        bricksUpdate(state);
        fake::endFrame();
    }
    EXPECT_EQ(state.time, 1.0f);
}

} // namespace
