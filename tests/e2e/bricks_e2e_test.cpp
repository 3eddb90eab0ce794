// Bricks & Paddle in a real window: the field before the launch, aiming with the paddle and its
// arrow, the launch, and the three lost balls that end the game.
#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

const Rgb Field = tinted(245, 245, 245);
const Rgb TwoHitBrick = tinted(130, 130, 130);
const Rgb OneHitBrick = tinted(200, 200, 200);
const Rgb BallColour = tinted(0, 158, 47);
const Rgb ArrowColour = tinted(230, 230, 250);

using layout::AimMaxX;
using layout::AimMinX;
using layout::CanvasWidth;
using layout::Ceiling;
using layout::PlayAreaSize;
using layout::StatusLineSize;
using layout::StatusLineY;

// The paddle at its start, its middle row, and the centre of the ball resting on it.
const layout::Box Paddle = layout::PaddleStart;
const float PaddleRow = Paddle.y + Paddle.height / 2;
const float RestX = layout::BallRest.x + layout::BallRest.width / 2;
const float RestY = layout::BallRest.y + layout::BallRest.height / 2;

struct Point {
    float x;
    float y;
};

// The centre of the ball's LIME pixels in canvas coordinates, if the ball shows.
std::optional<Point> ballCentre(const Screenshot &shot)
{
    const CanvasView view(shot);
    float sumX = 0;
    float sumY = 0;
    int n = 0;
    for (int y = static_cast<int>(Ceiling); y < PlayAreaSize; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            if (near(view.at(static_cast<float>(x), static_cast<float>(y)), BallColour, 30)) {
                sumX += static_cast<float>(x);
                sumY += static_cast<float>(y);
                ++n;
            }
        }
    }
    if (n < 20) {
        return std::nullopt;
    }
    return Point{sumX / static_cast<float>(n) + 0.5f, sumY / static_cast<float>(n) + 0.5f};
}

// The paddle's left edge in canvas pixels: the first pixel of its row that is not the light field.
// Read in window pixels, so it is good to a canvas pixel.
std::optional<float> paddleLeft(const Screenshot &shot)
{
    const float scale = static_cast<float>(shot.width) / CanvasWidth;
    const int row = static_cast<int>(PaddleRow * scale);
    for (int x = 0; x < shot.width; ++x) {
        if (!near(shot.at(x, row), Field, 30)) {
            return static_cast<float>(x) / scale;
        }
    }
    return std::nullopt;
}

// The mean x of the aim arrow's pixels between the ball and the arrow's tip, relative to the ball's
// centre at rest: about 0 for an arrow straight up, positive when it leans right.
std::optional<float> arrowLean(const Screenshot &shot)
{
    const CanvasView view(shot);
    float sum = 0;
    int n = 0;
    for (int y = static_cast<int>(RestY) - 51; y < static_cast<int>(RestY) - 7; ++y) {
        for (int x = static_cast<int>(RestX) - 52; x < static_cast<int>(RestX) + 52; ++x) {
            if (near(view.at(static_cast<float>(x), static_cast<float>(y)), ArrowColour, 5)) {
                sum += static_cast<float>(x) + 0.5f;
                ++n;
            }
        }
    }
    if (n < 10) {
        return std::nullopt;
    }
    return sum / static_cast<float>(n) - RestX;
}

// The ball rests above the paddle while the player aims.
bool ballAtRest(const Screenshot &shot)
{
    const auto ball = ballCentre(shot);
    return ball && std::abs(ball->x - RestX) < 1.5f && std::abs(ball->y - RestY) < 1.5f;
}

// The ball has left its place above the paddle upwards.
bool ballRose(const Screenshot &shot)
{
    const auto ball = ballCentre(shot);
    return ball && ball->y < 470;
}

// The field above the aiming arrow (canvas rows 0 to 399) no longer as it was in `before`: a brick
// broken, or the ball on its way. A launched ball leaves this mark even when its whole flight fell
// between two pictures, as it can under Wine on a busy machine.
bool fieldChanged(const Screenshot &before, const Screenshot &now)
{
    const CanvasView was(before);
    const CanvasView is(now);
    int changed = 0;
    for (int y = 0; y < 400; y += 2) {
        for (int x = 0; x < CanvasWidth; x += 2) {
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            changed += near(was.at(fx, fy), is.at(fx, fy), 12) ? 0 : 1;
        }
    }
    return changed >= 8;
}

class Bricks : public GameTest
{
  protected:
    Bricks() : GameTest(3, showsBricksField) {}

    void TearDown() override
    {
        for (const char *key : held) {
            program.keyUp(key);
        }
        ProgramTest::TearDown();
    }

    void hold(const char *key)
    {
        program.keyDown(key);
        held.push_back(key);
    }

    void release(const char *key)
    {
        program.keyUp(key);
        held.erase(std::find(held.begin(), held.end(), key));
    }

    bool aimingPrompt(const Screenshot &shot) const
    {
        return statusLine(shot) == statusLine(aiming);
    }

    const Screenshot &aiming = opening; // before the launch
    std::vector<const char *> held;
};

TEST_F(Bricks, StartsWithTheWallThePaddleAndTheBallAimedStraightUp)
{
    const CanvasView view(aiming);
    // The black band above the ceiling, all but the row smoothed into the field below it: at the
    // window's scale of 1.5, 190 rows of 768 window pixels.
    EXPECT_EQ(view.count(0, 0, static_cast<float>(CanvasWidth), Ceiling - 1, Rgb{0, 0, 0}, 0),
              768 * static_cast<int>((Ceiling - 1) * 1.5f));
    EXPECT_TRUE(near(view.at(4, Ceiling + 1), Field));

    int twoHit = 0;
    int oneHit = 0;
    for (int i = 0; i < layout::BrickColumns * layout::BrickRows; ++i) {
        const float x = layout::WallLeft + layout::BrickPitchX * static_cast<float>(i % layout::BrickColumns) +
                        layout::BrickWidth / 2;
        const float y = layout::WallTop + layout::BrickPitchY * static_cast<float>(i / layout::BrickColumns) +
                        layout::BrickHeight / 2;
        const Rgb c = view.at(x, y);
        twoHit += near(c, TwoHitBrick, 8) ? 1 : 0;
        oneHit += near(c, OneHitBrick, 8) ? 1 : 0;
    }
    EXPECT_EQ(twoHit + oneHit, layout::BrickColumns * layout::BrickRows) << "every brick stands, GRAY or LIGHTGRAY";
    EXPECT_GT(twoHit, 0);
    EXPECT_GT(oneHit, 0);
    const float wallBottom = layout::WallTop + layout::BrickPitchY * (layout::BrickRows - 1) + layout::BrickHeight;
    EXPECT_TRUE(near(view.at(100, layout::WallTop - 6), Field)) << "above the wall";
    EXPECT_TRUE(near(view.at(100, wallBottom + 6), Field)) << "below the wall";

    const auto left = paddleLeft(aiming);
    ASSERT_TRUE(left);
    EXPECT_NEAR(*left, Paddle.x, 1.5);
    // The paddle, light in the middle and dark at its ends.
    const float top = Paddle.y;
    const float bottom = Paddle.y + Paddle.height;
    for (const float x : {Paddle.x + 10, Paddle.x + Paddle.width - 10}) {
        EXPECT_TRUE(near(view.at(x, top - 3), Field)) << "above the paddle at x " << x;
        EXPECT_FALSE(near(view.at(x, top + 2), Field, 30)) << "paddle at x " << x;
        EXPECT_FALSE(near(view.at(x, bottom - 2), Field, 30)) << "paddle at x " << x;
        EXPECT_TRUE(near(view.at(x, bottom + 2), Field)) << "below the paddle at x " << x;
    }
    for (const float x : {Paddle.x + 3, Paddle.x + Paddle.width - 4}) {
        EXPECT_TRUE(near(view.at(x, PaddleRow), tinted(112, 31, 126), 30)) << describe(view.at(x, PaddleRow));
    }
    EXPECT_TRUE(ballAtRest(aiming));
    const auto lean = arrowLean(aiming);
    ASSERT_TRUE(lean) << "no aim arrow";
    EXPECT_NEAR(*lean, 0, 1.5);
    EXPECT_GT(view.count(0, StatusLineY, static_cast<float>(CanvasWidth), StatusLineY + StatusLineSize, Field, 30), 100)
        << "aiming prompt";
}

TEST_F(Bricks, HeldArrowsMoveThePaddleWithinTheAimingRangeAndTurnTheArrow)
{
    struct Case {
        const char *key;
        float stop;     // where the paddle's left edge stays while the key is held
        float leanSign; // the arrow leans right (+1) from a paddle on the left, and the other way
    };
    for (const Case &c : {Case{"Left", AimMinX, 1}, Case{"Right", AimMaxX, -1}}) {
        SCOPED_TRACE(c.key);
        hold(c.key);
        const auto atStop = [&c](const Screenshot &s) {
            const auto left = paddleLeft(s);
            return left && std::abs(*left - c.stop) <= 1.5f;
        };
        EXPECT_TRUE(program.waitFor(atStop)) << "the paddle did not reach " << c.stop;
        std::this_thread::sleep_for(300ms); // nothing to wait for: the paddle must stay at the end of the range
        Screenshot shot = program.screenshot();
        release(c.key);
        EXPECT_TRUE(atStop(shot)) << "the paddle left the aiming range: " << paddleLeft(shot).value_or(-1);
        EXPECT_TRUE(ballAtRest(shot)) << "the ball moved while aiming";
        const auto lean = arrowLean(shot);
        ASSERT_TRUE(lean) << "no aim arrow";
        // At the ends of the range the arrow is turned by about 26 degrees: its pixels lie some 12
        // pixels to that side on average, where the straight arrow's lie over the ball's centre.
        EXPECT_GT(*lean * c.leanSign, 8) << *lean;
        EXPECT_LT(*lean * c.leanSign, 18) << *lean;
    }
}

TEST_F(Bricks, SpaceLaunchesTheBallUpwardsAndTheStatusLineReplacesThePrompt)
{
    program.tap("space");
    Screenshot flying;
    ASSERT_TRUE(program.waitFor(ballRose, 5s, &flying)) << "the ball did not leave the paddle upwards";
    // From the paddle's start position the ball leaves straight up.
    EXPECT_NEAR(ballCentre(flying)->x, RestX, 2);
    EXPECT_FALSE(aimingPrompt(flying));
    EXPECT_FALSE(arrowLean(flying)) << "no aim arrow while the ball rises";
}

TEST_F(Bricks, TheThirdLostBallEndsTheGame)
{
    // Aimed from the left end of the range, the ball leaves up and to the right and comes down far
    // right of the paddle, which stays where it is. The key is let go before each launch: the
    // paddle keeps its velocity into play, and a moving paddle can miss the ball at the launch
    // itself when frames are long.
    hold("Left");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) {
        const auto left = paddleLeft(s);
        return left && std::abs(*left - AimMinX) <= 1.5f;
    })) << "the paddle did not reach the left end of the aiming range";
    release("Left");
    for (int balls = 1; balls <= 3; ++balls) {
        SCOPED_TRACE(balls);
        Screenshot beforeLaunch;
        ASSERT_TRUE(program.waitFor(
            [this](const Screenshot &s) {
                const auto left = paddleLeft(s);
                return ballAtRest(s) && aimingPrompt(s) && left && std::abs(*left - AimMinX) <= 1.5f;
            },
            5s, &beforeLaunch))
            << "not aiming with the paddle at the left end";

        program.tap("space");
        ASSERT_TRUE(program.waitFor([&beforeLaunch](const Screenshot &s) {
            return ballRose(s) || showsGameOverScreen(s) || fieldChanged(beforeLaunch, s);
        })) << "the ball was not launched";

        Screenshot after;
        ASSERT_TRUE(program.waitFor(
            [this](const Screenshot &s) { return showsGameOverScreen(s) || (ballAtRest(s) && aimingPrompt(s)); }, 60s,
            &after))
            << "the ball was not lost";
        EXPECT_EQ(showsGameOverScreen(after), balls == 3);
    }
}

// A key held when the focus goes to another window, and let go there, is up when the focus comes
// back. Were Right still down, a held Left would hold the paddle still at the right end (both arrows
// down), and the paddle would drift back right once Left is let go.
TEST_F(Bricks, AnArrowLetGoInAnotherWindowIsUpWhenTheFocusComesBack)
{
    const auto paddleAt = [](float stop) {
        return [stop](const Screenshot &s) {
            const auto left = paddleLeft(s);
            return !showsPauseScreen(s) && left && std::abs(*left - stop) <= 1.5f;
        };
    };
    hold("Right");
    ASSERT_TRUE(program.waitFor(paddleAt(AimMaxX))) << "the held arrow did not move the paddle";
    program.unfocus();
    ASSERT_TRUE(program.waitFor(showsPauseScreen)) << "losing the focus did not pause";
    release("Right");
    program.focus();
    program.tap("p");
    ASSERT_TRUE(program.waitFor(paddleAt(AimMaxX))) << "P did not resume";

    hold("Left");
    EXPECT_TRUE(program.waitFor(paddleAt(AimMinX))) << "the paddle did not follow Left alone";
    release("Left");
    std::this_thread::sleep_for(500ms); // nothing to wait for: the paddle must simply stay
    const Screenshot later = program.screenshot();
    EXPECT_TRUE(paddleAt(AimMinX)(later)) << "the paddle moved by itself to " << paddleLeft(later).value_or(-1);
}

// ---- with a pad

class BricksWithPad : public PadTest
{
  protected:
    BricksWithPad() : PadTest(3, showsBricksField) {}
};

// The d-pad held moves the paddle as a held arrow does, to the end of the aiming range and no
// further; A launches the ball.
TEST_F(BricksWithPad, TheHeldDpadMovesThePaddleAndALaunchesTheBall)
{
    pad.press("dpright");
    const auto atRightStop = [](const Screenshot &s) {
        const auto left = paddleLeft(s);
        return left && std::abs(*left - AimMaxX) <= 1.5f;
    };
    EXPECT_TRUE(program.waitFor(atRightStop)) << "the held d-pad did not move the paddle to the end of the range";
    std::this_thread::sleep_for(300ms); // nothing to wait for: the paddle stays at the end of the range
    const Screenshot held = program.screenshot();
    pad.release("dpright");
    EXPECT_TRUE(atRightStop(held)) << paddleLeft(held).value_or(-1);
    EXPECT_TRUE(ballAtRest(held)) << "the ball moved while aiming";

    pad.tap("a");
    Screenshot flying;
    ASSERT_TRUE(
        program.waitFor([&held](const Screenshot &s) { return ballRose(s) || fieldChanged(held, s); }, 5s, &flying))
        << "A did not launch the ball";
    // A busy machine may show only what the flight left behind; a ball seen rising went left.
    if (ballRose(flying)) {
        EXPECT_LT(ballCentre(flying)->x, RestX) << "aimed from the right end, the ball leaves to the left";
    }
}

} // namespace
} // namespace e2e
