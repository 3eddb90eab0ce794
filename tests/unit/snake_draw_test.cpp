/*
 * Checks what snakeDraw puts on the board and in the status line by reading back the recorded
 * rectangles and texts, told apart by colour. States are laid out by hand or made from a seed,
 * then given a head offset in pixels, so that the stretching of head and tail between two steps
 * can be compared exactly. Cells are 16 pixels wide and high, so cell (6, 5) is drawn at (96, 80).
 * The last test plays many frames of update and draw and counts allocations.
 */
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "games/snake/snake.h"
#include "shell/canvas.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/snake_layout.h"

namespace
{
using namespace snake;
using testsupport::caseName;
using testsupport::Down;
using testsupport::laySnake;
using testsupport::Left;
using testsupport::Right;
using testsupport::sameColour;
using testsupport::Up;

// Four sides of 32 cells count each corner twice, so 4 are taken off: 128 - 4 = 124.
constexpr std::size_t BorderCells = 4 * 32 - 4;

// The recorded rectangles hold floats; whole pixels can be written out in the tests and compared
// exactly with ==.
struct Rect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const Rect &) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the same namespace as Rect.
std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

// The rectangles drawn in one colour, in drawing order.
std::vector<Rect> rectsIn(Color colour)
{
    std::vector<Rect> rects;
    for (const fake::DrawCall &call : fake::callsOf(fake::Call::Rectangle)) {
        if (sameColour(call.color, colour)) {
            rects.push_back(Rect{static_cast<int>(call.rect.x), static_cast<int>(call.rect.y),
                                 static_cast<int>(call.rect.width), static_cast<int>(call.rect.height)});
        }
    }
    return rects;
}

std::vector<Rect> drawnSnake(const SnakeState &state)
{
    // Cleared first, so that afterwards the recording holds this one drawing and a test can go on
    // to read the other colours from it.
    fake::clearCalls();
    snakeDraw(state);
    return rectsIn(DARKPURPLE);
}

TEST(SnakeDraw, RightAfterAStepEveryPartIsAPlainSquareAndNothingElseIsDrawn)
{
    SnakeState state{};
    laySnake(state, {{4, 5}, {5, 5}, {6, 5}}, {20, 3}, Right);
    fake::clearCalls();
    snakeDraw(state);

    const std::vector<fake::DrawCall> &calls = fake::calls();
    // The 124 border cells, one food, three snake parts and one text make 129 calls.
    ASSERT_EQ(calls.size(), BorderCells + 1 + 3 + 1);
    // Stops one short of the end, because the last call is the text.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, fake::Call::Rectangle) << i;
    }
    EXPECT_EQ(calls.back().kind, fake::Call::Text);

    // The board column by column: the whole left border first, then the top and bottom of column 1.
    const std::vector<Rect> walls = rectsIn(DARKGRAY);
    ASSERT_EQ(walls.size(), BorderCells);
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(walls[static_cast<std::size_t>(y)], (Rect{0, 16 * y, 16, 16}));
    }
    // Entries 0 to 31 are the left border, so 32 and 33 are column 1 at its top and at row 31,
    // where 31 * 16 = 496.
    EXPECT_EQ(walls[32], (Rect{16, 0, 16, 16}));
    EXPECT_EQ(walls[33], (Rect{16, 496, 16, 16}));
    EXPECT_EQ(rectsIn(RED), (std::vector<Rect>{{320, 48, 16, 16}}));

    // Tail, middle, head, in that order and last of the rectangles.
    EXPECT_EQ(rectsIn(DARKPURPLE), (std::vector<Rect>{{64, 80, 16, 16}, {80, 80, 16, 16}, {96, 80, 16, 16}}));
    // The call before the closing text is the head, on column 6: 6 * 16 = 96.
    EXPECT_EQ(calls[calls.size() - 2].rect.x, 96.0f);
}

TEST(SnakeDraw, AWaitingSnakeIsOneSquareOnTheStartCellWhateverItsDirection)
{
    for (Heading heading : {Right, Left, Down, Up, Heading{0, 0}}) {
        SnakeState state{};
        snakeInitWithSeed(state, 15);
        state.direction = heading;
        // The start cell is (16, 16), and 16 * 16 = 256.
        EXPECT_EQ(drawnSnake(state), (std::vector<Rect>{{256, 256, 16, 16}}));
        // 23 obstacles: one of this board's 24 fell on the start cell.
        EXPECT_EQ(rectsIn(DARKGRAY).size(), BorderCells + 23);
        EXPECT_EQ(rectsIn(RED).size(), 1u);
    }
}

struct StretchCase : testsupport::NamedCase {
    std::vector<CellPos> snake; // tail first
    Heading heading;
    Vector2 headOffset;
    Rect tail;
    Rect head;
};

class SnakeStretch : public testing::TestWithParam<StretchCase>
{
};

// An offset of 7.9 pixels stretches by 7: the stretch is truncated toward zero.
TEST_P(SnakeStretch, HeadGrowsAheadAndTailShrinksTowardTheNextSegment)
{
    const StretchCase &c = GetParam();
    SnakeState state{};
    // The food lies far off the snake's way, since food right ahead would keep the tail from
    // shrinking.
    laySnake(state, c.snake, {25, 25}, c.heading);
    state.headOffset = c.headOffset;
    const std::vector<Rect> snake = drawnSnake(state);
    ASSERT_EQ(snake.size(), 3u);
    EXPECT_EQ(snake.front(), c.tail);
    EXPECT_EQ(snake[1], (Rect{16 * c.snake[1].x, 16 * c.snake[1].y, 16, 16}));
    EXPECT_EQ(snake.back(), c.head);
}

// In the row "Right" the tail cell 8 starts at 128. A stretch of 7 moves its left edge to 135 and
// leaves 9 of 16 pixels, while the head stays at 160 and grows to 23. Going left or up it is the
// head's origin that moves, 160 - 7 = 153, and the tail keeps its origin and only gets shorter. In
// "TurnedUp" the sideways 0.5 is ignored, so the head's x stays at 9 * 16 = 144.
INSTANTIATE_TEST_SUITE_P(
    Directions, SnakeStretch,
    testing::Values(
        StretchCase{"Right", {{8, 10}, {9, 10}, {10, 10}}, Right, {7.9f, 0}, {135, 160, 9, 16}, {160, 160, 23, 16}},
        StretchCase{"Left", {{12, 10}, {11, 10}, {10, 10}}, Left, {-7.9f, 0}, {192, 160, 9, 16}, {153, 160, 23, 16}},
        StretchCase{"Down", {{10, 8}, {10, 9}, {10, 10}}, Down, {0, 7.9f}, {160, 135, 16, 9}, {160, 160, 16, 23}},
        StretchCase{"Up", {{10, 12}, {10, 11}, {10, 10}}, Up, {0, -7.9f}, {160, 192, 16, 9}, {160, 153, 16, 23}},
        // The tail shrinks its own way; the stretch is read along the head's direction.
        StretchCase{"TurnedUp", {{8, 10}, {9, 10}, {9, 9}}, Up, {0.5f, -7.9f}, {135, 160, 9, 16}, {144, 137, 16, 23}}),
    caseName<StretchCase>);

TEST(SnakeDraw, TheHeadStretchesOnlyTowardAFreeCell)
{
    // Driven by a real frame: with an obstacle ahead the head does not advance, so nothing stretches.
    for (bool blocked : {false, true}) {
        SnakeState state{};
        laySnake(state, {{4, 5}, {5, 5}, {6, 5}}, {20, 20}, Right);
        if (blocked) {
            // The grid is indexed by x, then y: this is cell (7, 5), right ahead of the head on
            // (6, 5).
            state.grid[7][5] = SnakeCell::Wall;
        }
        fake::setFrameTime(0.06f); // 6.4 pixels at the first pace
        EXPECT_FALSE(snakeUpdate(state));
        const std::vector<Rect> snake = drawnSnake(state);
        ASSERT_EQ(snake.size(), 3u);
        // The 6.4 pixels are cut to 6: the tail goes from 64 to 70 and keeps 10 pixels, and the
        // head grows to 22.
        EXPECT_EQ(snake.front(), blocked ? (Rect{64, 80, 16, 16}) : (Rect{70, 80, 10, 16})) << blocked;
        EXPECT_EQ(snake.back(), blocked ? (Rect{96, 80, 16, 16}) : (Rect{96, 80, 22, 16})) << blocked;
    }
}

struct LoneCase : testsupport::NamedCase {
    Heading heading;
    Vector2 headOffset;
    CellPos food;
    Rect drawn;
};

// A snake of one cell is head and tail at once. With food ahead the tail stays put, so the square
// grows; with a free cell ahead both ends move, so it slides at its full size.
class SnakeLoneCell : public testing::TestWithParam<LoneCase>
{
};

TEST_P(SnakeLoneCell, StretchesTowardFoodAndSlidesOtherwise)
{
    const LoneCase &c = GetParam();
    SnakeState state{};
    laySnake(state, {{10, 10}}, c.food, c.heading);
    state.headOffset = c.headOffset;
    EXPECT_EQ(drawnSnake(state), (std::vector<Rect>{c.drawn}));
}

// Food to the right leaves x at 160 and widens the square to 23. With nothing to the left the
// square keeps its 16 pixels and moves to 153, and an offset of 5.5 downwards moves it by 5, to
// 165.
INSTANTIATE_TEST_SUITE_P(Ahead, SnakeLoneCell,
                         testing::Values(LoneCase{"FoodToTheRight", Right, {7.9f, 0}, {11, 10}, {160, 160, 23, 16}},
                                         LoneCase{"FoodAbove", Up, {0, -7.9f}, {10, 9}, {160, 153, 16, 23}},
                                         LoneCase{"EmptyToTheLeft", Left, {-7.9f, 0}, {25, 25}, {153, 160, 16, 16}},
                                         LoneCase{"EmptyBelow", Down, {0, 5.5f}, {25, 25}, {160, 165, 16, 16}}),
                         caseName<LoneCase>);

TEST(SnakeDraw, TheTailStaysWholeAfterAMealAndWithFoodAhead)
{
    // A meal lengthens the snake by leaving the tail where it is, so in both cases the tail has no
    // cell to give up, while the head stretches as usual to 16 + 7 = 23.
    for (bool justAte : {true, false}) {
        SnakeState state{};
        // Either the last step ate, or the food lies right ahead.
        laySnake(state, {{4, 5}, {5, 5}, {6, 5}}, justAte ? CellPos{20, 20} : CellPos{7, 5}, Right);
        state.headOffset = Vector2{7.9f, 0};
        state.ateFood = justAte;
        const std::vector<Rect> snake = drawnSnake(state);
        ASSERT_EQ(snake.size(), 3u);
        EXPECT_EQ(snake.front(), (Rect{64, 80, 16, 16})) << justAte;
        EXPECT_EQ(snake.back(), (Rect{96, 80, 23, 16})) << justAte;
    }
    // The head is drawn over the food it is entering.
    const std::vector<fake::DrawCall> rects = fake::callsOf(fake::Call::Rectangle);
    // The recording is that of the loop's last pass, with the food on cell (7, 5). As the last
    // rectangle, the head covers it.
    EXPECT_TRUE(sameColour(rects.back().color, DARKPURPLE));
    EXPECT_EQ(rects.back().rect.width, 23.0f);
}

struct StatusCase {
    float time;
    std::uint32_t points;
    const char *text;
};

// GoogleTest looks for PrintTo in the namespace of the type, so it must stay beside StatusCase. It
// shows a case by its text.
void PrintTo(const StatusCase &c, std::ostream *out)
{
    *out << c.text;
}

class SnakeStatus : public testing::TestWithParam<StatusCase>
{
};

TEST_P(SnakeStatus, ShowsTimeAndPointsWithATrailingSpace)
{
    const StatusCase &c = GetParam();
    // The text is centred by its width in uiFont, so the font has to be there before the drawing
    // and until the last measurement below.
    buildUiFont();
    SnakeState state{};
    snakeInitWithSeed(state, 1);
    state.time = c.time;
    state.points = c.points;
    EXPECT_STREQ(snakeStatusText(state), c.text);

    fake::clearCalls();
    snakeDraw(state);
    const std::vector<fake::DrawCall> texts = fake::callsOf(fake::Call::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].from.y, 513.0f);
    EXPECT_EQ(texts[0].size, 16.0f);
    EXPECT_TRUE(sameColour(texts[0].color, RAYWHITE));
    // Centred over the 512 pixels of the board, with the trailing space counted in the width.
    EXPECT_FLOAT_EQ(texts[0].from.x, (512 - MeasureTextEx(uiFont, c.text, 16, 0).x) * 0.5f);
    unloadUiFont();
}

// The time is rounded to one decimal: 12.34 gives 12.3 and 385.08 gives 385.1.
INSTANTIATE_TEST_SUITE_P(Texts, SnakeStatus,
                         testing::Values(StatusCase{0.0f, 0, "Time: 0.0   Points: 0 "},
                                         StatusCase{12.34f, 5, "Time: 12.3   Points: 5 "},
                                         StatusCase{385.08f, 871, "Time: 385.1   Points: 871 "}));

TEST(SnakeFrames, UpdateAndDrawAllocateNothing)
{
    SnakeState state{};
    snakeInitWithSeed(state, 7);
    // The recording would allocate on its own account and spoil the count.
    fake::setRecording(false);
    fake::setFrameTime(0.05f);
    const int keys[] = {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT};
    const auto before = testsupport::allocationCount();
    for (int i = 0; i < 2000; ++i) {
        // Every seventh frame taps the next key in turn: up at 0, left at 7, down at 14, right at
        // 21 and up again at 28.
        if (i % 7 == 0) {
            fake::tap(keys[(i / 7) % 4]);
        }
        // A finished game starts anew from another seed inside the counted loop, so the init must
        // not allocate either.
        if (snakeUpdate(state)) {
            snakeInitWithSeed(state, static_cast<std::uint64_t>(i));
        }
        snakeDraw(state);
        // No shell runs here, so the test has to end each frame of the fake input itself.
        fake::endFrame();
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

} // namespace
