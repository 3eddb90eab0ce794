/*
 * Drives the snake game one frame at a time and checks grid, head, score, turn queue and timing. A
 * position comes either from snakeInitWithSeed, when the layout itself matters, or from laySnake,
 * when a test needs an exact body, food cell and heading. The frame helpers then set the faked
 * frame time, tap keys and call snakeUpdate, whose result says whether the game is over. The faked
 * input lives outside SnakeState, so keys and time must be in place before the update runs. Random
 * layouts are checked by replaying the generator from the same seed.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "games/snake/snake.h"
#include "shell/random.h"
#include "tests/support/clock_seed.h"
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
using testsupport::Up;

constexpr std::uint64_t QuietSeed = 1;         // its 24 obstacles all miss the start cell
constexpr std::uint64_t StartCellHitSeed = 15; // one of its obstacles falls on the start cell

// Argument-dependent lookup from inside a gtest template does not reach this unnamed namespace, so
// cells are compared through EXPECT_TRUE(a == b); EXPECT_EQ on two CellPos values would not find
// this operator. The same holds for the Heading operator.
bool operator==(CellPos a, CellPos b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator==(Heading a, Heading b)
{
    return a.dx == b.dx && a.dy == b.dy;
}

// Indexes x first, then y, and returns a reference into the state, so assigning through it changes
// the board. It leaves emptyCells alone: a caller that fills a cell has to adjust that count
// itself.
SnakeCell &cell(SnakeState &state, CellPos p)
{
    return state.grid[p.x][p.y];
}

// Walks x and y over 1..30, which leaves out the border walls at 0 and 31. Walls counted here are
// therefore obstacles only, out of 30 * 30 = 900 cells.
std::uint32_t countInterior(const SnakeState &state, SnakeCell code)
{
    std::uint32_t n = 0;
    for (std::size_t x = 1; x < 31; ++x) {
        for (std::size_t y = 1; y < 31; ++y) {
            // The comparison binds tighter than the conditional, so a match adds 1 and anything
            // else adds 0.
            n += state.grid[x][y] == code ? 1 : 0;
        }
    }
    return n;
}

// The cell must be Empty beforehand, because the count drops by one without a check; walling a
// body, food or wall cell would leave emptyCells out of step with the grid.
void addWall(SnakeState &state, CellPos p)
{
    cell(state, p) = SnakeCell::Wall;
    --state.emptyCells;
}

// Returns what snakeUpdate returned, true once the game is over. The fake frame is closed only
// after the update, so the update sees the keys tapped here.
bool frame(SnakeState &state, float dt, std::initializer_list<int> keys = {})
{
    fake::setFrameTime(dt);
    for (int key : keys) {
        fake::tap(key);
    }
    const bool over = snakeUpdate(state);
    fake::endFrame();
    return over;
}

// A frame just long enough for exactly one step.
bool stepFrame(SnakeState &state, std::initializer_list<int> keys = {})
{
    // The time still missing plus a millisecond, since a step needs strictly more than the
    // interval. With an interval of 0.15 and 0.01 already gathered this gives 0.141, and the 0.001
    // left over is far too little for a second step.
    return frame(state, state.stepInterval - state.stepProgress + 0.001f, keys);
}

// A frame too short for a step.
bool quietFrame(SnakeState &state, std::initializer_list<int> keys = {})
{
    // Progress adds up over calls: four quiet frames in a row gather 0.04 s, so a long run of them
    // would end in a step after all.
    return frame(state, 0.01f, keys);
}

// Collects positions where countInterior only counts. The cells come out sorted by x, then by y.
std::vector<CellPos> interiorCells(const SnakeState &state, SnakeCell code)
{
    std::vector<CellPos> cells;
    for (std::uint16_t x = 1; x < 31; ++x) {
        for (std::uint16_t y = 1; y < 31; ++y) {
            if (state.grid[x][y] == code) {
                cells.push_back(CellPos{x, y});
            }
        }
    }
    return cells;
}

// Starts from a state filled with garbage, so a field that the init failed to set would show up in
// the checks. The order of the random draws is part of what is tested: obstacles first, then food,
// x before y each time.
TEST(SnakeInit, LaysObstaclesAndFoodFromTheSeededDrawsInOrder)
{
    SnakeState state;
    std::memset(&state, 0xA5, sizeof state); // whatever an earlier game left behind
    snakeInitWithSeed(state, QuietSeed);

    EXPECT_EQ(state.length, 1u);
    EXPECT_EQ(state.headIndex, 0u);
    EXPECT_TRUE(state.head == (CellPos{16, 16}));
    EXPECT_TRUE(state.body[0] == (CellPos{16, 16}));
    EXPECT_EQ(state.points, 0u);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.stepProgress, 0.0f);
    EXPECT_EQ(state.stepInterval, 0.15f);
    // 16 units of head offset per interval, about 106.7 per second, so one interval's glide covers
    // exactly 16.
    EXPECT_EQ(state.stepSpeed, 16.0f / 0.15f);
    EXPECT_EQ(state.turns.count, 0u);
    EXPECT_FALSE(state.started);
    EXPECT_FALSE(state.ateFood);

    for (std::size_t i = 0; i < 32; ++i) {
        for (std::size_t edge : {std::size_t{0}, std::size_t{31}}) {
            EXPECT_EQ(state.grid[i][edge], SnakeCell::Wall);
            EXPECT_EQ(state.grid[edge][i], SnakeCell::Wall);
        }
    }

    // Replay the generator: x then y on 1..30, redrawn while the cell is taken.
    RandomSource reference{};
    seed(reference, QuietSeed);
    std::set<std::pair<std::uint64_t, std::uint64_t>> obstacles;
    // The set ignores a pair it already holds, so its size stands still and the loop draws again.
    // That uses up two draws per rejected cell, just as the game's own redraw must for the two
    // generators to stay in step.
    while (obstacles.size() < 24) {
        const std::uint64_t x = randomRange(reference, 1, 31);
        const std::uint64_t y = randomRange(reference, 1, 31);
        obstacles.insert({x, y});
    }
    std::pair<std::uint64_t, std::uint64_t> food;
    // Food is rejected on an obstacle and on the start cell (16, 16), which the snake already
    // holds. One draw more or fewer here would shift the expected cell.
    do {
        food.first = randomRange(reference, 1, 31);
        food.second = randomRange(reference, 1, 31);
    } while (obstacles.count(food) != 0 || food == std::pair<std::uint64_t, std::uint64_t>{16, 16});

    std::set<std::pair<std::uint64_t, std::uint64_t>> walls;
    for (CellPos p : interiorCells(state, SnakeCell::Wall)) {
        walls.insert({p.x, p.y});
    }
    EXPECT_EQ(walls, obstacles);
    const std::vector<CellPos> foods = interiorCells(state, SnakeCell::Food);
    // Has to stop the test on failure, because foods[0] is read next.
    ASSERT_EQ(foods.size(), 1u);
    EXPECT_EQ(foods[0].x, food.first);
    EXPECT_EQ(foods[0].y, food.second);
    EXPECT_EQ(interiorCells(state, SnakeCell::Body).size(), 1u);
    EXPECT_EQ(state.grid[16][16], SnakeCell::Body);
    // The 30 * 30 interior less 24 obstacles, one body cell and one food cell: 874.
    EXPECT_EQ(state.emptyCells, 900u - 24u - 1u - 1u);
}

// The snake's body overwrites the obstacle, so 23 walls remain and no replacement is drawn. With
// one food and one body cell that leaves 875 cells, one more than in a layout whose obstacles miss
// the start, and emptyCells has to agree.
TEST(SnakeInit, AnObstacleOnTheStartCellGivesWayToTheSnake)
{
    SnakeState state{};
    snakeInitWithSeed(state, StartCellHitSeed);
    EXPECT_EQ(state.grid[16][16], SnakeCell::Body);
    EXPECT_EQ(countInterior(state, SnakeCell::Wall), 23u);
    EXPECT_EQ(countInterior(state, SnakeCell::Food), 1u);
    EXPECT_EQ(state.emptyCells, countInterior(state, SnakeCell::Empty));
}

// Every field that a new game sets.
bool sameNewGame(const SnakeState &a, const SnakeState &b)
{
    // Of body only slot 0 is compared, since a snake of length 1 with headIndex 0 uses no other.
    // The direction is left out because the first arrow key sets it.
    return a.turns.count == b.turns.count && testsupport::sameRandomSource(a.random, b.random) &&
           a.length == b.length && a.headIndex == b.headIndex && a.points == b.points && a.time == b.time &&
           a.stepProgress == b.stepProgress && a.stepInterval == b.stepInterval && a.stepSpeed == b.stepSpeed &&
           a.headOffset.x == b.headOffset.x && a.headOffset.y == b.headOffset.y && a.head == b.head &&
           a.body[0] == b.body[0] && a.grid == b.grid && a.ateFood == b.ateFood && a.started == b.started &&
           a.emptyCells == b.emptyCells;
}

// snakeInit does not reveal its seed, so the test looks for a clock reading with which the seeded
// init builds the same game. Finding one is the whole check.
TEST(SnakeInit, IsTheSeededInitFedWithTheClocksReading)
{
    EXPECT_TRUE(testsupport::clockSeedTakenBy(snakeInit, snakeInitWithSeed, sameNewGame).has_value())
        << "no reading of the clock lays out the game that snakeInit laid out";
}

// Compares only the grids: head, score and timers start out the same in both games.
TEST(SnakeInit, EveryGameGetsANewLayout)
{
    SnakeState first{};
    SnakeState second{};
    snakeInit(first);
    snakeInit(second);
    EXPECT_FALSE(first.grid == second.grid);
}

// Each waiting frame lasts 0.5 s, more than three intervals of 0.15 s, so the snake would visibly
// move if the clock ran before an arrow key.
TEST(SnakeWaiting, NothingMovesUntilAnArrowKeyAndThatFrameStandsStill)
{
    SnakeState state{};
    snakeInitWithSeed(state, QuietSeed);
    state.direction = Right; // left over from an earlier game
    const auto grid = state.grid;

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(frame(state, 0.5f, {KEY_SPACE, KEY_ENTER}));
    }
    EXPECT_FALSE(state.started);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.stepProgress, 0.0f);
    EXPECT_EQ(state.headOffset.x, 0.0f);
    EXPECT_TRUE(state.head == (CellPos{16, 16}));
    EXPECT_TRUE(state.grid == grid);

    // The first key is taken even though it reverses the earlier game's direction.
    EXPECT_FALSE(frame(state, 0.5f, {KEY_LEFT}));
    EXPECT_TRUE(state.started);
    EXPECT_TRUE(state.direction == Left);
    // The starting key sets the direction directly and does not pass through the queue, where it
    // would have been refused as a reversal.
    EXPECT_EQ(state.turns.count, 0u);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.stepProgress, 0.0f);
    EXPECT_TRUE(state.head == (CellPos{16, 16}));

    // Time counts from the frame after the starting key, so the 0.5 s of that earlier frame is not
    // included.
    EXPECT_FALSE(frame(state, 0.05f));
    EXPECT_EQ(state.time, 0.05f);
}

// One key tapped under a given heading. Where the key is refused, next equals current.
struct TurnCase : testsupport::NamedCase {
    Heading current;
    int key;
    Heading next;
};

class SnakeTurn : public testing::TestWithParam<TurnCase>
{
};

// The step that takes the key still moves the old way; the new heading governs the step after.
TEST_P(SnakeTurn, TakesEffectOneStepLater)
{
    const TurnCase &c = GetParam();
    const CellPos head{15, 15};
    // The cell k steps behind the head. Heading right from (15, 15), back(2) is (13, 15) and
    // back(-1) is (16, 15), the cell ahead. The casts are needed because the subtraction yields
    // int, which braces will not narrow.
    auto back = [&](int k) {
        return CellPos{static_cast<std::uint16_t>(head.x - k * c.current.dx),
                       static_cast<std::uint16_t>(head.y - k * c.current.dy)};
    };
    SnakeState state{};
    laySnake(state, {back(2), back(1), head}, CellPos{3, 3}, c.current);

    // Too short to step, so the key only enters the queue and the direction must still be the old
    // one.
    EXPECT_FALSE(quietFrame(state, {c.key}));
    EXPECT_TRUE(state.direction == c.current);
    EXPECT_FALSE(stepFrame(state));
    EXPECT_TRUE(state.head == back(-1));
    EXPECT_TRUE(state.direction == c.next);
    // A refused key is taken out of the queue as well, so it cannot act on a later step.
    EXPECT_EQ(state.turns.count, 0u);

    const CellPos before = state.head;
    EXPECT_FALSE(stepFrame(state));
    EXPECT_EQ(state.head.x, before.x + c.next.dx);
    EXPECT_EQ(state.head.y, before.y + c.next.dy);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SnakeTurn,
    testing::Values(TurnCase{"RightThenUp", Right, KEY_UP, Up}, TurnCase{"UpThenLeft", Up, KEY_LEFT, Left},
                    TurnCase{"LeftThenDown", Left, KEY_DOWN, Down}, TurnCase{"DownThenRight", Down, KEY_RIGHT, Right},
                    TurnCase{"RightRefusesLeft", Right, KEY_LEFT, Right},
                    TurnCase{"LeftRefusesRight", Left, KEY_RIGHT, Left}, TurnCase{"UpRefusesDown", Up, KEY_DOWN, Up},
                    TurnCase{"DownRefusesUp", Down, KEY_UP, Down}, TurnCase{"SameWayChangesNothing", Up, KEY_UP, Up}),
    caseName<TurnCase>);

// The queue holds three keys. Pushing UP, LEFT, DOWN, RIGHT pushes UP out, and the rest come back
// in the order they went in. Popping an empty queue gives KEY_NULL and leaves the count at 0
// instead of wrapping.
TEST(SnakeTurnQueue, AFullQueueDropsItsOldestKey)
{
    TurnQueue turns{};
    EXPECT_EQ(popTurn(turns), static_cast<std::uint32_t>(KEY_NULL));
    for (std::uint32_t key : {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT}) {
        pushTurn(turns, key);
    }
    EXPECT_EQ(turns.count, 3u);
    EXPECT_EQ(popTurn(turns), static_cast<std::uint32_t>(KEY_LEFT));
    EXPECT_EQ(popTurn(turns), static_cast<std::uint32_t>(KEY_DOWN));
    EXPECT_EQ(popTurn(turns), static_cast<std::uint32_t>(KEY_RIGHT));
    EXPECT_EQ(popTurn(turns), static_cast<std::uint32_t>(KEY_NULL));
    EXPECT_EQ(turns.count, 0u);
}

TEST(SnakeTurnQueue, FourKeysBetweenTwoStepsLeaveTheNewestThreeOnePerStep)
{
    SnakeState state{};
    laySnake(state, {CellPos{5, 15}}, CellPos{3, 3}, Right);
    // UP is dropped; LEFT is refused, DOWN turns, RIGHT turns back.
    for (int key : {KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT}) {
        EXPECT_FALSE(quietFrame(state, {key}));
    }
    std::vector<std::pair<int, int>> directions;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(stepFrame(state));
        directions.emplace_back(state.direction.dx, state.direction.dy);
    }
    // The direction is read after each step, which moves first and turns second. From (5, 15) the
    // head goes to (6, 15) with LEFT refused, to (7, 15) where DOWN takes hold, then down to (7,
    // 16) where RIGHT takes hold.
    EXPECT_EQ(directions, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 0}}));
    EXPECT_TRUE(state.head == (CellPos{7, 16}));
}

struct SameFrameCase : testsupport::NamedCase {
    std::vector<int> pressed;
    std::uint32_t taken;
};

class SnakeKeysInOneFrame : public testing::TestWithParam<SameFrameCase>
{
};

// Left beats right, right beats up and up beats down. The other keys of the frame are lost, not
// queued, so the count stays at 1.
TEST_P(SnakeKeysInOneFrame, OnlyTheFirstOfLeftRightUpDownIsTaken)
{
    const SameFrameCase &c = GetParam();
    SnakeState state{};
    laySnake(state, {CellPos{15, 15}}, CellPos{3, 3}, Right);
    fake::setFrameTime(0.01f);
    for (int key : c.pressed) {
        fake::press(key);
    }
    EXPECT_FALSE(snakeUpdate(state));
    ASSERT_EQ(state.turns.count, 1u);
    EXPECT_EQ(state.turns.keys[0], c.taken);
}

// Every case presses the winner last, so a game that took the first key pressed would fail.
INSTANTIATE_TEST_SUITE_P(Keys, SnakeKeysInOneFrame,
                         testing::Values(SameFrameCase{"UpAndLeft", {KEY_UP, KEY_LEFT}, KEY_LEFT},
                                         SameFrameCase{"DownAndRight", {KEY_DOWN, KEY_RIGHT}, KEY_RIGHT},
                                         SameFrameCase{"DownAndUp", {KEY_DOWN, KEY_UP}, KEY_UP},
                                         SameFrameCase{"RightAndLeft", {KEY_RIGHT, KEY_LEFT}, KEY_LEFT},
                                         SameFrameCase{"AllFour", {KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_LEFT}, KEY_LEFT}),
                         caseName<SameFrameCase>);

// The last cell of snake is the head; heading points it at the cell that blocks it.
struct BlockedCase : testsupport::NamedCase {
    std::vector<CellPos> snake; // tail first
    Heading heading;
    std::vector<CellPos> obstacles;
    int escapeKey; // a turn that would have been safe, pressed too late
};

class SnakeBlocked : public testing::TestWithParam<BlockedCase>
{
};

// A blocked head neither glides nor moves. The escape key is queued in the quiet frame, but a step
// moves the old way before it turns, so the key comes too late and the step returns true with
// head, length, score and grid untouched.
TEST_P(SnakeBlocked, TheHeadWaitsAndTheNextStepEndsTheGame)
{
    const BlockedCase &c = GetParam();
    SnakeState state{};
    laySnake(state, c.snake, CellPos{25, 25}, c.heading);
    for (CellPos p : c.obstacles) {
        addWall(state, p);
    }
    EXPECT_EQ(checkNextCell(state), StepOutcome::Blocked);

    EXPECT_FALSE(quietFrame(state, {c.escapeKey}));
    EXPECT_EQ(state.headOffset.x, 0.0f);
    EXPECT_EQ(state.headOffset.y, 0.0f);

    const SnakeState before = state;
    EXPECT_TRUE(stepFrame(state));
    EXPECT_TRUE(state.head == before.head);
    EXPECT_EQ(state.headIndex, before.headIndex);
    EXPECT_EQ(state.length, before.length);
    EXPECT_EQ(state.points, before.points);
    EXPECT_TRUE(state.grid == before.grid);
}

// In OwnBody the head at (6, 6) faces the body cell (5, 6). In TailAboutToMove the head at (5, 6)
// faces the tail at (5, 5): the tail's cell counts as taken although the same step would have
// vacated it.
INSTANTIATE_TEST_SUITE_P(
    Ahead, SnakeBlocked,
    testing::Values(BlockedCase{"BorderWall", {{2, 5}, {1, 5}}, Left, {}, KEY_DOWN},
                    BlockedCase{"Obstacle", {{5, 5}, {6, 5}}, Right, {{7, 5}}, KEY_UP},
                    BlockedCase{"OwnBody", {{5, 7}, {5, 6}, {5, 5}, {6, 5}, {6, 6}}, Left, {}, KEY_DOWN},
                    BlockedCase{"TailAboutToMove", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, Up, {}, KEY_LEFT}),
    caseName<BlockedCase>);

// The offset is frame time times step speed, signed by the heading: 0.06 * 16 / 0.15 = 6.4,
// negative when going left. Food ahead must glide just as an empty cell does.
TEST(SnakeStep, TheHeadGlidesTowardAFreeCellOrTheFood)
{
    for (bool foodAhead : {false, true}) {
        SnakeState state{};
        laySnake(state, {CellPos{10, 10}, CellPos{9, 10}}, foodAhead ? CellPos{8, 10} : CellPos{3, 3}, Left);
        EXPECT_FALSE(frame(state, 0.06f));
        EXPECT_FLOAT_EQ(state.headOffset.x, -0.06f * 16.0f / 0.15f) << foodAhead;
        EXPECT_EQ(state.headOffset.y, 0.0f);
    }
}

TEST(SnakeStep, EatingGrowsTheSnakeAndTheNewFoodAvoidsTheHead)
{
    // Take a generator whose next free cell would be the head's target, had the head not taken it.
    SnakeState state{};
    RandomSource random{};
    CellPos target{};
    // Tries seeds until the first drawn cell has x in 3..29. The lower bound leaves room for the
    // neck at x - 1 and the tail at x - 2, the upper one keeps x + 1 inside the border for the
    // second step.
    for (std::uint64_t s = 0;; ++s) {
        seed(random, s);
        // Draws from a copy, so that random itself still stands before these two draws.
        RandomSource peek = random;
        target.x = static_cast<std::uint16_t>(randomRange(peek, 1, 31));
        target.y = static_cast<std::uint16_t>(randomRange(peek, 1, 31));
        if (target.x >= 3 && target.x <= 29) {
            break;
        }
    }
    const CellPos tail{static_cast<std::uint16_t>(target.x - 2), target.y};
    const CellPos neck{static_cast<std::uint16_t>(target.x - 1), target.y};
    laySnake(state, {tail, neck}, target, Right);
    // Given the unspent generator, the game's first draw for new food is the target again, now
    // under the head, and has to be drawn anew.
    state.random = random;
    const std::uint32_t emptyBefore = state.emptyCells;

    EXPECT_FALSE(stepFrame(state));
    EXPECT_EQ(state.points, 2u);
    EXPECT_EQ(state.length, 3u);
    EXPECT_TRUE(state.head == target);
    EXPECT_TRUE(state.ateFood);
    EXPECT_EQ(state.grid[tail.x][tail.y], SnakeCell::Body);
    EXPECT_EQ(state.grid[target.x][target.y], SnakeCell::Body);
    EXPECT_EQ(countInterior(state, SnakeCell::Body), 3u);
    EXPECT_EQ(countInterior(state, SnakeCell::Food), 1u);
    // The head takes the old food's cell and the tail stays, so the only empty cell used up is the
    // one for the new food.
    EXPECT_EQ(state.emptyCells, emptyBefore - 1);
    EXPECT_EQ(state.emptyCells, countInterior(state, SnakeCell::Empty));

    // The next step without food moves the tail on by one cell.
    ASSERT_EQ(checkNextCell(state), StepOutcome::Free);
    EXPECT_FALSE(stepFrame(state));
    EXPECT_FALSE(state.ateFood);
    EXPECT_EQ(state.length, 3u);
    EXPECT_EQ(state.grid[tail.x][tail.y], SnakeCell::Empty);
    EXPECT_EQ(state.grid[neck.x][neck.y], SnakeCell::Body);
    EXPECT_EQ(countInterior(state, SnakeCell::Body), 3u);
}

TEST(SnakeStep, ALongFrameRunsSeveralStepsAndCarriesTheRest)
{
    SnakeState state{};
    laySnake(state, {CellPos{5, 15}}, CellPos{3, 3}, Right);
    state.stepInterval = 0.15f;
    state.stepSpeed = 16.0f / 0.15f;

    // 0.5 s holds the first 0.15 s step and two at the pace of time 0.5.
    EXPECT_FALSE(frame(state, 0.5f));
    EXPECT_TRUE(state.head == (CellPos{8, 15}));
    // The whole frame is added to the time before the steps are paced. At time 0.5 the interval is
    // about 0.14991, so 0.5 - 0.15 - 2 * 0.14991 leaves about 0.0502; with the next 0.1 s that
    // makes 0.1502, just over the interval.
    const float later = 0.05f + 0.1f * std::exp(-0.0018f * 0.5f);
    EXPECT_NEAR(state.stepProgress, 0.5f - 0.15f - 2 * later, 1e-5f);
    EXPECT_EQ(state.headOffset.x, 0.0f);

    // Only the carried remainder makes this short frame reach the next step.
    EXPECT_FALSE(frame(state, 0.1f));
    EXPECT_TRUE(state.head == (CellPos{9, 15}));
}

TEST(SnakeStep, AStepNeedsStrictlyMoreThanTheInterval)
{
    SnakeState state{};
    snakeInitWithSeed(state, QuietSeed);
    state.grid[17][16] = SnakeCell::Empty; // a free cell to the right, whatever the seed laid
    EXPECT_FALSE(frame(state, 0.1f, {KEY_RIGHT}));
    // The starting frame counted for nothing, so progress is now exactly 0.15, equal to the
    // interval, and the head must stay.
    EXPECT_FALSE(frame(state, 0.15f));
    EXPECT_TRUE(state.head == (CellPos{16, 16}));
    EXPECT_FALSE(frame(state, 0.001f));
    EXPECT_TRUE(state.head == (CellPos{17, 16}));
}

// A tolerance of 0 asks for the exact float.
struct PaceCase : testsupport::NamedCase {
    float time;
    float interval;
    float tolerance;
};

class SnakePace : public testing::TestWithParam<PaceCase>
{
};

TEST_P(SnakePace, DependsOnTheTimeOfTheStep)
{
    const PaceCase &c = GetParam();
    SnakeState state{};
    laySnake(state, {CellPos{5, 15}, CellPos{6, 15}}, CellPos{3, 3}, Right);
    state.points = 20; // the pace does not look at the score or the length
    state.time = c.time;
    // Already more than an interval, so a frame of length 0 takes one step while the time stays
    // exactly at the case's value.
    state.stepProgress = 0.16f;
    EXPECT_FALSE(frame(state, 0.0f));
    EXPECT_TRUE(state.head == (CellPos{7, 15}));
    EXPECT_NEAR(state.stepInterval, c.interval, c.tolerance);
    EXPECT_EQ(state.stepSpeed, 16.0f / state.stepInterval);
}

// The law's range is 0.15 - 0.05 in single precision, a unit in the last place above 0.1f; two
// seconds in, that unit shows in the interval.
const float Range = std::nextafter(0.1f, 1.0f);

// After ln 2 / 0.0018, about 385 s, the exponential is one half, so the interval is 0.05 + 0.05.
// After 10000 s it is exp(-18), too small to show within the tolerance.
INSTANTIATE_TEST_SUITE_P(Times, SnakePace,
                         testing::Values(PaceCase{"AtZero", 0.0f, 0.05f + Range, 0.0f},
                                         PaceCase{"TwoSecondsIn", 2.0f, 0.05f + Range *std::exp(-0.0018f * 2.0f), 0.0f},
                                         PaceCase{"AtHalfLife", std::log(2.0f) / 0.0018f, 0.1f, 1e-6f},
                                         PaceCase{"LongAfter", 10000.0f, 0.05f, 1e-6f}),
                         caseName<PaceCase>);

class SnakeRing : public testing::TestWithParam<std::uint64_t>
{
};

// The tail slot wraps round the ring's start as the head does.
TEST_P(SnakeRing, AStepAcrossTheRingsEndClearsTheRealTail)
{
    SnakeState state{};
    // The parameter is the ring slot of the head. Taking the ring as 900 slots, head slot 0 puts
    // the tail in slot 898, slot 1 puts it in 899, and slot 899 sends the new head to slot 0.
    laySnake(state, {CellPos{5, 5}, CellPos{6, 5}, CellPos{7, 5}}, CellPos{3, 3}, Right, GetParam());
    EXPECT_FALSE(stepFrame(state));
    EXPECT_EQ(state.headIndex, (GetParam() + 1) % SnakeInteriorCells);
    EXPECT_TRUE(state.body[state.headIndex] == (CellPos{8, 5}));
    EXPECT_EQ(state.grid[5][5], SnakeCell::Empty);
    for (std::size_t x : {6, 7, 8}) {
        EXPECT_EQ(state.grid[x][5], SnakeCell::Body) << x;
    }
    EXPECT_EQ(countInterior(state, SnakeCell::Body), 3u);
}

INSTANTIATE_TEST_SUITE_P(HeadIndex, SnakeRing, testing::Values(0u, 1u, 899u));

TEST(SnakeFullBoard, TheLastFoodGoesToTheLastCellAndEatingItEndsTheGame)
{
    // Everything but a corridor along the top row is wall.
    SnakeState state{};
    laySnake(state, {CellPos{1, 1}, CellPos{2, 1}}, CellPos{3, 1}, Right);
    for (std::uint16_t x = 1; x < 31; ++x) {
        for (std::uint16_t y = 1; y < 31; ++y) {
            // Body and food cells are not Empty and so stay as they are. Together with (4, 1) they
            // keep the corridor x 1..4 open.
            if (state.grid[x][y] == SnakeCell::Empty && !(x == 4 && y == 1)) {
                addWall(state, CellPos{x, y});
            }
        }
    }
    ASSERT_EQ(state.emptyCells, 1u);

    EXPECT_FALSE(stepFrame(state));
    EXPECT_EQ(state.grid[4][1], SnakeCell::Food);
    EXPECT_EQ(state.emptyCells, 0u);

    // Unlike a blocked step, this one moves the head and scores before it ends the game: no cell
    // is left for another food.
    EXPECT_TRUE(stepFrame(state));
    EXPECT_TRUE(state.head == (CellPos{4, 1}));
    EXPECT_EQ(state.length, 4u);
    EXPECT_EQ(state.points, 3u);
    EXPECT_EQ(countInterior(state, SnakeCell::Food), 0u);
    EXPECT_EQ(countInterior(state, SnakeCell::Empty), 0u);
}

} // namespace
