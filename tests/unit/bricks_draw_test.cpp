/*
 * Checks the picture that bricksDraw paints by reading back the calls recorded by the fake raylib.
 * Apart from the allocation run and one status text, a test sets up a BricksState from
 * bareField(), clears the recording, draws once and compares the calls, whole or filtered by kind.
 * The clearing has to come before each draw, so that counts and indices cover a single picture.
 * The arrow tests work out by hand where the ball will go, and the last test plays 3000 frames
 * with recording off and counts allocations.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/bricks/bricks.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{
using namespace bricks;
using testsupport::caseName;
using testsupport::sameColour;
using testsupport::sameRect;

// Angles are in radians and y grows downwards, so 3 pi / 2 has sine -1 and rises, while pi / 2 has
// sine 1 and falls.
constexpr float Up = 4.712389f;
constexpr float Down = 1.5707964f;
// The expected points are rounded decimals of sines and cosines, so they are compared within a
// thousandth of a pixel and not for equality.
constexpr float Near = 1e-3f;

// A fresh game with the wall emptied, so that a test sees only what it sets up.
BricksState bareField()
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    for (Brick &brick : state.bricks) {
        // Only the hit points go; each brick keeps its rect, so a test can bring one back by
        // setting its hit points alone.
        brick.hitPoints = 0;
    }
    return state;
}

// Draws one picture and keeps its Line calls. The arrow is the only thing drawn with lines here:
// one shaft, then two head strokes, which is why the tests expect either three calls or none.
std::vector<fake::DrawCall> arrowOf(const BricksState &state)
{
    fake::clearCalls();
    bricksDraw(state);
    return fake::callsOf(fake::Call::Line);
}

void expectPoint(Vector2 actual, float x, float y, const char *what)
{
    EXPECT_NEAR(actual.x, x, Near) << what;
    EXPECT_NEAR(actual.y, y, Near) << what;
}

// ---- the path marker

struct AimArrowCase : testsupport::NamedCase {
    float paddleX;
    float tipX;
    float tipY;
};

class AimArrow : public testing::TestWithParam<AimArrowCase>
{
};

// The ball rests with its centre at x 272. The shaft starts at y 492, which is the paddle's top of
// 496 less the ball's radius of 4, and runs 42 pixels along the angle that the paddle would give.
TEST_P(AimArrow, StartsAtTheRestingBallAndPointsWhereItWillGo)
{
    const AimArrowCase &c = GetParam();
    BricksState state = bareField();
    state.paddle.rect.x = c.paddleX;
    const std::vector<fake::DrawCall> lines = arrowOf(state);
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 3u);
    expectPoint(lines[0].from, 272, 492, "start");
    expectPoint(lines[0].to, c.tipX, c.tipY, "tip");
    for (const fake::DrawCall &line : lines) {
        EXPECT_EQ(line.thickness, 2.0f);
        EXPECT_TRUE(sameColour(line.color, Color{230, 230, 250, 255}));
    }
    expectPoint(lines[1].from, c.tipX, c.tipY, "head starts at the tip");
    expectPoint(lines[2].from, c.tipX, c.tipY, "head starts at the tip");
}

// With the paddle at 212 the ball's centre is 60/64 of the way along it, so the angle is 240 + 60
// * 60/64 = 296.25 degrees. 42 pixels that way give 272 + 42 * 0.4423 = 290.576 and 492 - 42 *
// 0.8969 = 454.331. The paddle at 268 is the mirror image.
INSTANTIATE_TEST_SUITE_P(AcrossTheAimingRange, AimArrow,
                         testing::Values(AimArrowCase{"Centre", 240, 272, 450},
                                         AimArrowCase{"PaddleLeftSendsRight", 212, 290.5761f, 454.3313f},
                                         AimArrowCase{"PaddleRightSendsLeft", 268, 253.4239f, 454.3313f}),
                         caseName<AimArrowCase>);

// The shaft points straight up to (272, 450). A stroke of 8 pixels turned 25 degrees reaches 8 *
// sin 25 = 3.381 sideways and 8 * cos 25 = 7.2505 back down, hence 275.381 and 457.2505.
TEST(BricksArrow, HeadStrokesAreEightPixelsAt25DegreesEitherSide)
{
    const std::vector<fake::DrawCall> lines = arrowOf(bareField());
    ASSERT_EQ(lines.size(), 3u);
    expectPoint(lines[1].to, 275.3809f, 457.2505f, "first head stroke");
    expectPoint(lines[2].to, 268.6191f, 457.2505f, "second head stroke");
}

// The ball's centre is at x 104 and the paddle still covers 240 to 304, so the ball will miss. The
// miss arrow has the same 42 pixel shaft, from 466 down to 508, the height of the paddle's bottom
// edge.
TEST(BricksArrow, MissArrowPointsDownAtTheSpotWhereTheBallLeavesAndGivesWayToTheBounceArrow)
{
    BricksState state = bareField();
    state.launched = true;
    state.ball.rect = Rectangle{100, 300, 8, 8};
    state.ball.angle = Down;

    std::vector<fake::DrawCall> lines = arrowOf(state);
    ASSERT_EQ(lines.size(), 3u);
    expectPoint(lines[0].from, 104, 466, "shaft top");
    expectPoint(lines[0].to, 104, 508, "tip");
    expectPoint(lines[1].from, 104, 508, "head");
    expectPoint(lines[1].to, 100.6190541f, 500.7495375f, "left head stroke");
    expectPoint(lines[2].from, 104, 508, "head");
    expectPoint(lines[2].to, 107.3809466f, 500.7495379f, "right head stroke");

    state.paddle.rect.x = 80; // now under the predicted spot
    // The paddle now spans 80 to 144, which takes in x 104. The count stays at three: the bounce
    // arrow replaces the miss arrow and is not added to it.
    lines = arrowOf(state);
    ASSERT_EQ(lines.size(), 3u);
    expectPoint(lines[0].from, 104, 492, "bounce arrow start");
    EXPECT_LT(lines[0].to.y, 492.0f);
}

struct FoldCase : testsupport::NamedCase {
    float ballX;
    float angle;
    float paddleX;
    bool bounce;
    float x; // the start of a bounce arrow, the tip of a miss arrow
};

class FoldedPath : public testing::TestWithParam<FoldCase>
{
};

// The predicted path belongs to the ball's centre, which can go no nearer to a side wall than the
// radius. The centre's x is therefore folded at 4 and at 508, not at 0 and 512.
TEST_P(FoldedPath, IsMirroredAtTheSideWall)
{
    const FoldCase &c = GetParam();
    BricksState state = bareField();
    state.launched = true;
    state.ball.rect = Rectangle{c.ballX, 300, 8, 8};
    state.ball.angle = c.angle;
    state.paddle.rect.x = c.paddleX;
    const std::vector<fake::DrawCall> lines = arrowOf(state);
    ASSERT_EQ(lines.size(), 3u);
    if (c.bounce) {
        expectPoint(lines[0].from, c.x, 492, "bounce arrow start");
    } else {
        expectPoint(lines[0].to, c.x, 508, "miss arrow tip");
    }
}

INSTANTIATE_TEST_SUITE_P(BothWalls, FoldedPath,
                         testing::Values(FoldCase{"LeftWallOntoThePaddle", 10, 2.0943952f, 80, true, 102.5416f},
                                         FoldCase{"RightWallOntoThePaddle", 490, 1.0471976f, 380, true, 413.4584f},
                                         FoldCase{"LeftWallPastThePaddle", 10, 2.0943952f, 300, false, 111.7795f}),
                         caseName<FoldCase>);

struct NoArrowCase : testsupport::NamedCase {
    float ballY;
    float angle;
};

class NoArrow : public testing::TestWithParam<NoArrowCase>
{
};

TEST_P(NoArrow, IsDrawn)
{
    BricksState state = bareField();
    state.launched = true;
    state.ball.rect = Rectangle{100, GetParam().ballY, 8, 8};
    state.ball.angle = GetParam().angle;
    EXPECT_TRUE(arrowOf(state).empty());
}

// The limit is inclusive: at y 488 the bottom edge is exactly on the paddle's top at 496, and the
// arrow is already gone.
INSTANTIATE_TEST_SUITE_P(Cases, NoArrow,
                         testing::Values(NoArrowCase{"WhileTheBallRises", 300, Up},
                                         NoArrowCase{"OnceTheBottomEdgePassedThePaddleTop", 489, Down},
                                         NoArrowCase{"WithTheBottomEdgeOnThePaddleTop", 488, Down}),
                         caseName<NoArrowCase>);

// ---- the rest of the picture

TEST(BricksDraw, PaintsBandPaddleMarkerWallBallAndTextInThatOrder)
{
    BricksState state = bareField();
    // Two standing bricks of different strength are enough to show that bricks come in index
    // order, each with its fill before its outline, and that emptied ones paint nothing.
    state.bricks[3].hitPoints = 1;
    state.bricks[90].hitPoints = 2;
    fake::clearCalls();
    bricksDraw(state);

    using fake::Call;
    std::vector<Call> kinds;
    for (const fake::DrawCall &call : fake::calls()) {
        kinds.push_back(call.kind);
    }
    const std::vector<Call> expected = {Call::Rectangle,
                                        Call::RectangleGradientH,
                                        Call::RectangleGradientH,
                                        Call::RectangleLines,
                                        Call::Line,
                                        Call::Line,
                                        Call::Line,
                                        Call::Rectangle,
                                        Call::RectangleLines,
                                        Call::Rectangle,
                                        Call::RectangleLines,
                                        Call::Circle,
                                        Call::Text};
    // The order matters because later calls paint over earlier ones. It also fixes the indices
    // used below: 0 is the band, 7 and 9 are the brick fills, 11 is the ball.
    ASSERT_EQ(kinds, expected);

    const std::vector<fake::DrawCall> &calls = fake::calls();
    EXPECT_TRUE(sameRect(calls[0].rect, Rectangle{0, 0, 512, 128}));
    EXPECT_TRUE(sameColour(calls[0].color, BLACK));
    EXPECT_TRUE(sameRect(calls[7].rect, state.bricks[3].rect));
    EXPECT_TRUE(sameRect(calls[9].rect, state.bricks[90].rect));
    // The ball is drawn as a circle about the centre of its 8 pixel rect: 268 + 4 and 487 + 4. For
    // a circle, the recorded thickness holds the radius.
    EXPECT_EQ(calls[11].from.x, 272.0f);
    EXPECT_EQ(calls[11].from.y, 491.0f);
    EXPECT_EQ(calls[11].thickness, 4.0f);
    EXPECT_TRUE(sameColour(calls[11].color, LIME));
}

struct PaddleCase {
    float x;
    float leftHalfX;
    float rightHalfX;
};

// gtest finds this overload by the argument's type and uses it in failure messages; without it,
// the struct would be printed as raw bytes.
void PrintTo(const PaddleCase &c, std::ostream *out)
{
    *out << "x " << c.x;
}

class PaddleFill : public testing::TestWithParam<PaddleCase>
{
};

// The fill drops the fraction of the paddle's x, while the outline keeps it. The left half is 31
// wide and starts one pixel in, the right half is 32 wide, and they meet without a gap: 241 + 31 =
// 272.
TEST_P(PaddleFill, HalvesSitOnWholePixelsAndTheOutlineOnTheExactPosition)
{
    const PaddleCase &c = GetParam();
    BricksState state = bareField();
    state.paddle.rect.x = c.x;
    fake::clearCalls();
    bricksDraw(state);
    const std::vector<fake::DrawCall> halves = fake::callsOf(fake::Call::RectangleGradientH);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_TRUE(sameRect(halves[0].rect, Rectangle{c.leftHalfX, 496, 31, 12}));
    EXPECT_TRUE(sameColour(halves[0].color, DARKPURPLE));
    EXPECT_TRUE(sameColour(halves[0].color2, Color{220, 180, 255, 255}));
    EXPECT_TRUE(sameRect(halves[1].rect, Rectangle{c.rightHalfX, 496, 32, 12}));
    EXPECT_TRUE(sameColour(halves[1].color, Color{220, 180, 255, 255}));
    EXPECT_TRUE(sameColour(halves[1].color2, DARKPURPLE));

    const std::vector<fake::DrawCall> outlines = fake::callsOf(fake::Call::RectangleLines);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(sameRect(outlines[0].rect, Rectangle{c.x, 496, 64, 12}));
    EXPECT_EQ(outlines[0].thickness, 1.0f);
    EXPECT_TRUE(sameColour(outlines[0].color, PURPLE));
}

// 240.7 tells dropping the fraction from rounding: it becomes 240, so the halves start at 240 + 1
// and 240 + 32, where rounding would give 242 and 273.
INSTANTIATE_TEST_SUITE_P(Positions, PaddleFill,
                         testing::Values(PaddleCase{240, 241, 272}, PaddleCase{240.7f, 241, 272},
                                         PaddleCase{0.5f, 1, 32}));

TEST(BricksDraw, StrongBrickTurnsLightGreyAfterOneHitAndLeavesAGapAfterTheSecond)
{
    BricksState state = bareField();
    state.launched = true;
    state.bricks[20].hitPoints = 2;
    const Rectangle brick = state.bricks[20].rect;
    // The ball is laid over the brick, so brickStep() finds a contact without any frame having to
    // move it there.
    state.ball.rect = Rectangle{brick.x + 10, brick.y + 2, 8, 8};

    const auto fills = [&state] {
        fake::clearCalls();
        bricksDraw(state);
        std::vector<fake::DrawCall> result;
        for (const fake::DrawCall &call : fake::callsOf(fake::Call::Rectangle)) {
            // The band is filled with a Rectangle call too, but at y 0, so the height tells it
            // from the bricks.
            if (call.rect.y >= 256) { // not the band
                result.push_back(call);
            }
        }
        return result;
    };

    std::vector<fake::DrawCall> drawn = fills();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(sameColour(drawn[0].color, GRAY));
    brickStep(state);
    drawn = fills();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(sameRect(drawn[0].rect, brick));
    EXPECT_TRUE(sameColour(drawn[0].color, LIGHTGRAY));
    // This reads the picture left by the last fills(), which clears before it draws and not after.
    const std::vector<fake::DrawCall> outlines = fake::callsOf(fake::Call::RectangleLines);
    ASSERT_EQ(outlines.size(), 2u); // the paddle's and the brick's
    EXPECT_TRUE(sameColour(outlines[1].color, DARKGRAY));
    brickStep(state);
    EXPECT_TRUE(fills().empty());
}

// ---- texts

TEST(BricksText, AimingShowsTheLaunchHintAndPlayShowsTheStatus)
{
    BricksState state = bareField();
    state.time = 12.0f;
    state.points = 57;
    state.lives = 2;
    fake::clearCalls();
    bricksDraw(state);
    std::vector<fake::DrawCall> texts = fake::callsOf(fake::Call::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Press [Space] to shoot the ball!");
    // One pixel below the field, whose bottom edge is at 512.
    EXPECT_EQ(texts[0].from.y, 513.0f);
    EXPECT_EQ(texts[0].size, 16.0f);
    EXPECT_TRUE(sameColour(texts[0].color, RAYWHITE));

    state.launched = true;
    fake::clearCalls();
    bricksDraw(state);
    texts = fake::callsOf(fake::Call::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Time: 12.0   Points: 57   Lifes: 2");
}

// The update that ends the game must still count its own frame time and the lost life: 11.95 +
// 0.05 gives 12.0, and one life gives 0.
TEST(BricksText, StatusAfterTheLastBallShowsNoLivesLeft)
{
    BricksState state = bareField();
    // One brick stands, so the wall is not empty when the update runs.
    state.bricks[0].hitPoints = 1;
    state.launched = true;
    state.lives = 1;
    state.time = 11.95f;
    state.points = 123;
    // The bottom edge is at 508, so the ball has to fall more than 4 pixels in this frame to be
    // lost.
    state.ball.rect = Rectangle{100, 500, 8, 8};
    state.ball.angle = Down;
    fake::setFrameTime(0.05f);
    ASSERT_TRUE(bricksUpdate(state));
    EXPECT_STREQ(bricksStatusText(state), "Time: 12.0   Points: 123   Lifes: 0");
}

// ---- no allocation while playing

TEST(BricksFrames, UpdateAndDrawAllocateNothing)
{
    BricksState state{};
    bricksInitWithSeed(state, 1);
    // Far more lives than the 3000 frames could use up, even at one lost ball per frame.
    state.lives = 60000;
    // Recording is off so that the fake's own list of calls does not add to the count.
    fake::setRecording(false);
    // Taken after the setup, so that only the frames are measured.
    const auto before = testsupport::allocationCount();
    for (int frame = 0; frame < 3000; ++frame) {
        if (frame % 200 == 0) {
            // Tapped again every 200 frames, so that a ball lost on the way is launched again and
            // both aiming and play are covered.
            fake::tap(KEY_SPACE);
        }
        fake::hold((frame / 50) % 2 == 0 ? KEY_LEFT : KEY_RIGHT);
        bricksUpdate(state);
        bricksDraw(state);
        bricksStatusText(state);
        fake::endFrame();
        // Both keys are let go, since the next frame may hold the other one, and the two together
        // would only glide.
        fake::release(KEY_LEFT);
        fake::release(KEY_RIGHT);
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

} // namespace
