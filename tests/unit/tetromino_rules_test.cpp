/*
 * Checks the rules of the tetromino game: starting, turning, moving, falling, locking, clearing
 * rows and ending. Most tests take a started game from playing, with known pieces and position,
 * tap or press keys on the fake keyboard and then run one update through frame. Well rows are bit
 * masks built by columns. A cell in box column c and box row r lies in well column x + c - 11 and
 * well row y + r - 6, and the expected masks follow from that.
 */
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "games/tetromino/tetromino.h"
#include "shell/random.h"
#include "tests/support/clock_seed.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

using namespace tetromino;

namespace
{

using testsupport::caseName;

// Used both as an index into pieceTable and to compare with piece.id, so the order has to follow
// the table.
enum Piece : std::uint8_t { I, O, T, S, Z, J, L };

// A game already started, with a known falling piece and a known next piece.
TetrominoState playing(Piece piece, std::uint64_t rotation, std::int16_t x, std::int16_t y, Piece next = O)
{
    TetrominoState state{};
    tetrominoInitWithSeed(state, 1);
    state.started = true;
    state.piece = pieceTable[piece];
    state.nextPiece = pieceTable[next];
    state.rotation = rotation;
    state.x = x;
    state.y = y;
    // Must come after the piece and the rotation are set, since the bounds are worked out from
    // them.
    computeBounds(state);
    return state;
}

// Takes no keys: the caller taps or presses them beforehand. The result is true once the game is
// over.
bool frame(TetrominoState &state, float dt)
{
    fake::setFrameTime(dt);
    const bool over = tetrominoUpdate(state);
    fake::endFrame();
    return over;
}

// Sets one bit per column, so columns({4, 5}) is 0x30 and an empty list gives an empty row.
std::uint16_t columns(std::initializer_list<int> wellColumns)
{
    std::uint16_t mask = 0;
    for (int k : wellColumns) {
        mask |= static_cast<std::uint16_t>(1u << k);
    }
    return mask;
}

// Dirties the fields first, so that each one checked must have been reset by the init and did not
// merely start at zero.
TEST(TetrominoRules, InitStartsAFreshWaitingGame)
{
    TetrominoState state{};
    state.points = 7;
    state.rows = 3;
    state.time = 12;
    state.fallProgress = 0.5f;
    state.repeatTimer = 0.2f;
    state.speed = 9;
    state.started = true;
    state.well.fill(0x155);
    state.rotation = 2;
    state.y = 15;

    tetrominoInit(state);

    EXPECT_EQ(state.points, 0u);
    EXPECT_EQ(state.rows, 0u);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.fallProgress, 0.0f);
    EXPECT_EQ(state.repeatTimer, 0.0f);
    EXPECT_EQ(state.speed, 2.0f);
    EXPECT_FALSE(state.started);
    for (std::uint16_t row : state.well) {
        EXPECT_EQ(row, 0);
    }
    EXPECT_EQ(state.x, 15);
    EXPECT_EQ(state.y, 4);
    EXPECT_EQ(state.rotation, 0u);
    // The piece is random here, so the expected bounds are computed from the piece that came up.
    TetrominoState expectedBounds = state;
    computeBounds(expectedBounds);
    EXPECT_EQ(state.bounds.minCol, expectedBounds.bounds.minCol);
    EXPECT_EQ(state.bounds.maxCol, expectedBounds.bounds.maxCol);
}

// Every field that a new game sets.
bool sameNewGame(const TetrominoState &a, const TetrominoState &b)
{
    // The generators are compared too. Two games could share their first two pieces by chance,
    // with only 7 * 6 = 42 pairs possible, and still go on differently.
    return a.rotation == b.rotation && a.x == b.x && a.y == b.y && a.bounds.minCol == b.bounds.minCol &&
           a.bounds.maxCol == b.bounds.maxCol && a.piece.id == b.piece.id && a.piece.rotations == b.piece.rotations &&
           testsupport::sameRandomSource(a.random, b.random) && a.points == b.points && a.rows == b.rows &&
           a.time == b.time && a.fallProgress == b.fallProgress && a.speed == b.speed &&
           a.repeatTimer == b.repeatTimer && a.well == b.well && a.started == b.started &&
           a.nextPiece.id == b.nextPiece.id && a.nextPiece.rotations == b.nextPiece.rotations;
}

TEST(TetrominoRules, InitIsTheSeededInitFedWithTheClocksReading)
{
    EXPECT_TRUE(testsupport::clockSeedTakenBy(tetrominoInit, tetrominoInitWithSeed, sameNewGame).has_value())
        << "no reading of the clock brings the pieces that tetrominoInit brought";
}

// At 2 rows per second a frame of 1 s would drop a running piece by two rows, so an unchanged y
// shows that the game is really waiting.
TEST(TetrominoRules, WaitsForSpaceAndTheStartingSpaceDoesNotDrop)
{
    TetrominoState state{};
    tetrominoInit(state);
    const std::uint8_t first = state.piece.id;

    for (int i = 0; i < 3; ++i) {
        fake::tap(KEY_DOWN);
        fake::tap(KEY_LEFT);
        fake::tap(KEY_D);
        EXPECT_FALSE(frame(state, 1.0f));
    }
    EXPECT_FALSE(state.started);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.x, 15);
    EXPECT_EQ(state.y, 4);
    EXPECT_EQ(state.rotation, 0u);

    // In a running game Space is a hard drop. The press that starts the game must not count as
    // one, so the piece stays at y 4 and the well stays empty.
    fake::tap(KEY_SPACE);
    EXPECT_FALSE(frame(state, 1.0f));
    EXPECT_TRUE(state.started);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.y, 4);
    EXPECT_EQ(state.piece.id, first);
    for (std::uint16_t row : state.well) {
        EXPECT_EQ(row, 0);
    }

    // The first frame after the start is the first to count: 0.25 s * 2 rows per second = 0.5.
    EXPECT_FALSE(frame(state, 0.25f));
    EXPECT_EQ(state.time, 0.25f);
    EXPECT_EQ(state.fallProgress, 0.5f);
}

struct TurnCase : testsupport::NamedCase {
    int key;
    std::int16_t x;               // of the upright I
    std::uint16_t filledWellRow6; // where the flat I's cells would go
    std::uint64_t rotationAfter;
    std::int16_t xAfter;
};

class TetrominoTurn : public testing::TestWithParam<TurnCase>
{
};

// The upright I stands in box column 1, so well column k is x = 10 + k; its flat form lies in box row 2.
TEST_P(TetrominoTurn, PushesOnceOrRefuses)
{
    const TurnCase &c = GetParam();
    TetrominoState state = playing(I, 1, c.x, 10);
    state.well[6] = c.filledWellRow6;
    const PieceBounds before = state.bounds;

    fake::tap(c.key);
    EXPECT_FALSE(frame(state, 0.01f));

    EXPECT_EQ(state.rotation, c.rotationAfter);
    EXPECT_EQ(state.x, c.xAfter);
    EXPECT_EQ(state.y, 10);
    // A refused turn must leave the bounds of the upright form in place; an accepted one must
    // widen them to the flat form's columns 0 to 3.
    if (c.rotationAfter == 1) {
        EXPECT_EQ(state.bounds.minCol, before.minCol);
        EXPECT_EQ(state.bounds.maxCol, before.maxCol);
    } else {
        EXPECT_EQ(state.bounds.minCol, 0);
        EXPECT_EQ(state.bounds.maxCol, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TetrominoTurn,
    testing::Values(
        TurnCase{"ClockwiseInTheMiddle", KEY_D, 14, 0, 2, 14},
        TurnCase{"CounterClockwiseInTheMiddle", KEY_A, 14, 0, 0, 14},
        TurnCase{"ColumnZeroPushedRight", KEY_D, 10, 0, 2, 11}, TurnCase{"ColumnEightPushedLeft", KEY_D, 18, 0, 2, 17},
        TurnCase{"ColumnNineNeedsTwoAndIsRefused", KEY_D, 19, 0, 1, 19},
        TurnCase{"ColumnNineCounterClockwiseRefused", KEY_A, 19, 0, 1, 19},
        // Flat at x 14 needs well columns 3 to 6; one column to the right would fit, but there is no such kick.
        TurnCase{"FilledCellRefusesWithoutKick", KEY_D, 14, columns({3}), 1, 14},
        TurnCase{"FilledCellAtColumnZeroAfterThePushRefuses", KEY_D, 10, columns({3}), 1, 10}),
    caseName<TurnCase>);

// Turning counter-clockwise from rotation 0 wraps round to 3. The turn uses up the frame, so the
// left press is not carried out.
TEST(TetrominoRules, AWinsOverDAndATurnSkipsThatFramesPress)
{
    TetrominoState state = playing(T, 0, 14, 10);
    fake::tap(KEY_A);
    fake::tap(KEY_D);
    fake::tap(KEY_LEFT);
    frame(state, 0.01f);
    EXPECT_EQ(state.rotation, 3u);
    EXPECT_EQ(state.x, 14);
}

// The piece stands in column 9 with free cells to its left, so only the refused turn can be what
// kept it from moving.
TEST(TetrominoRules, ARefusedTurnAlsoSkipsThatFramesPress)
{
    TetrominoState state = playing(I, 1, 19, 10);
    fake::tap(KEY_D);
    fake::tap(KEY_LEFT);
    frame(state, 0.01f);
    EXPECT_EQ(state.rotation, 1u);
    EXPECT_EQ(state.x, 19);
}

TEST(TetrominoRules, HeldArrowRepeatsOnlyWhenTheHeldTimeExceedsAQuarterSecond)
{
    // 0.125 s frames: the timer reaches exactly 0.25 in the second frame, which is not yet a move.
    TetrominoState state = playing(O, 0, 15, 4);
    state.speed = 0; // keep the piece where it is
    fake::press(KEY_LEFT);
    // The press moves at once and the timer starts counting. The third frame brings it to 0.375,
    // over 0.25, which moves the piece again and sets the timer back to 0. Eighths of a second are
    // exact in binary, so the equality at 0.25 is a true one.
    const std::array<std::int16_t, 6> xAfterFrame{14, 14, 13, 13, 13, 12};
    const std::array<float, 6> timerAfterFrame{0.125f, 0.25f, 0, 0.125f, 0.25f, 0};
    for (std::size_t i = 0; i < xAfterFrame.size(); ++i) {
        frame(state, 0.125f);
        EXPECT_EQ(state.x, xAfterFrame[i]) << "frame " << i;
        EXPECT_EQ(state.repeatTimer, timerAfterFrame[i]) << "frame " << i;
    }
    fake::release(KEY_LEFT);
    frame(state, 1.0f);
    EXPECT_EQ(state.x, 12);
}

TEST(TetrominoRules, ArrowsMoveOneColumnAndStopAtTheWall)
{
    TetrominoState state = playing(O, 0, 16, 4); // well columns 6 and 7
    state.speed = 0;
    // At x 18 the O fills columns 8 and 9, so the third press finds the wall.
    for (std::int16_t want : {17, 18, 18}) {
        fake::tap(KEY_RIGHT);
        frame(state, 0.01f);
        EXPECT_EQ(state.x, want);
    }
    // A blocked press still restarts the repeat timer, and a held arrow at the wall does not move.
    state.repeatTimer = 0.2f;
    // The press clears the old 0.2 and this frame adds 0.01. The next 0.3 s goes over a quarter
    // second, so a repeat is tried, fails at the wall and still clears the timer.
    fake::press(KEY_RIGHT);
    frame(state, 0.01f);
    EXPECT_FLOAT_EQ(state.repeatTimer, 0.01f);
    frame(state, 0.3f);
    EXPECT_EQ(state.x, 18);
    EXPECT_EQ(state.repeatTimer, 0.0f);
}

TEST(TetrominoRules, BothArrowsTogetherMoveNothing)
{
    TetrominoState state = playing(O, 0, 15, 4);
    state.speed = 0;
    state.repeatTimer = 0.2f;
    fake::press(KEY_LEFT);
    fake::press(KEY_RIGHT);
    frame(state, 0.1f);
    EXPECT_EQ(state.x, 15);
    EXPECT_EQ(state.repeatTimer, 0.0f);
    for (int i = 0; i < 5; ++i) {
        frame(state, 0.2f);
        EXPECT_EQ(state.x, 15);
        EXPECT_EQ(state.repeatTimer, 0.0f);
    }
}

// At speed 2 a frame of 0.05 s adds 0.1, and with Down held 0.4. The third such frame brings
// progress from 0.9 to 1.3: one row is fallen and 0.3 is carried over.
TEST(TetrominoRules, SoftDropFallsFourTimesAsFast)
{
    TetrominoState state = playing(O, 0, 15, 4);
    frame(state, 0.05f);
    EXPECT_FLOAT_EQ(state.fallProgress, 0.1f);

    fake::hold(KEY_DOWN);
    frame(state, 0.05f);
    EXPECT_FLOAT_EQ(state.fallProgress, 0.5f);
    frame(state, 0.05f);
    EXPECT_FLOAT_EQ(state.fallProgress, 0.9f);
    EXPECT_EQ(state.y, 4);
    frame(state, 0.05f);
    EXPECT_EQ(state.y, 5);
    EXPECT_NEAR(state.fallProgress, 0.3f, 1e-5f);
}

TEST(TetrominoRules, LongFrameFallsSeveralRowsEachOneTested)
{
    TetrominoState state = playing(I, 0, 15, 4);
    // 1.5 s * 2 rows per second is exactly three rows, from y 4 to 7, with nothing left over.
    EXPECT_FALSE(frame(state, 1.5f));
    EXPECT_EQ(state.y, 7);
    EXPECT_EQ(state.fallProgress, 0.0f);
    for (std::uint16_t row : state.well) {
        EXPECT_EQ(row, 0);
    }
}

TEST(TetrominoRules, LongFrameBlockedAfterOneRowLocksThere)
{
    TetrominoState state = playing(I, 0, 15, 4, T);
    state.well[2] = columns({4});
    EXPECT_FALSE(frame(state, 1.5f));
    EXPECT_EQ(state.well[1], columns({4, 5, 6, 7}));
    EXPECT_EQ(state.well[2], columns({4}));
    EXPECT_EQ(state.fallProgress, 0.0f);
    // The next piece has come in at the spawn position.
    EXPECT_EQ(state.piece.id, T);
    EXPECT_EQ(state.y, 4);
    EXPECT_NE(state.nextPiece.id, T);
}

TEST(TetrominoRules, RestingPieceLocksOnlyWhenItsNextFallIsDue)
{
    TetrominoState state = playing(O, 0, 15, 20); // on the floor, well columns 5 and 6
    frame(state, 0.25f);
    EXPECT_EQ(state.y, 20);
    EXPECT_EQ(state.well[17], 0);

    fake::tap(KEY_LEFT);
    // Progress goes from 0.5 to 0.75, so a resting piece can still slide. It then locks in the
    // columns it slid to.
    frame(state, 0.125f);
    EXPECT_EQ(state.x, 14);
    EXPECT_EQ(state.well[17], 0);

    frame(state, 0.125f); // fallProgress reaches 1.0
    EXPECT_EQ(state.well[16], columns({4, 5}));
    EXPECT_EQ(state.well[17], columns({4, 5}));
    EXPECT_EQ(state.y, 4);
}

// The 0.7 already gathered neither delays the drop nor passes to the next piece, which starts at
// progress 0.
TEST(TetrominoRules, HardDropLocksAtTheBottomWhateverTheProgress)
{
    TetrominoState state = playing(I, 0, 15, 4, S);
    state.fallProgress = 0.7f;
    fake::tap(KEY_SPACE);
    EXPECT_FALSE(frame(state, 0.01f));
    EXPECT_EQ(state.well[17], columns({4, 5, 6, 7}));
    EXPECT_EQ(state.fallProgress, 0.0f);
    EXPECT_EQ(state.piece.id, S);
    EXPECT_EQ(state.y, 4);
}

TEST(TetrominoRules, HardDropOnARestingPieceLocksItInPlace)
{
    TetrominoState state = playing(O, 0, 15, 10);
    state.well[8] = columns({5}); // under the O's left column
    fake::tap(KEY_SPACE);
    EXPECT_FALSE(frame(state, 0.01f));
    EXPECT_EQ(state.well[6], columns({5, 6}));
    EXPECT_EQ(state.well[7], columns({5, 6}));
    EXPECT_EQ(state.well[8], columns({5}));
}

TEST(TetrominoRules, LockThatFillsARowScoresAndSpeedsUp)
{
    TetrominoState state = playing(I, 0, 15, 4);
    state.well[17] = static_cast<std::uint16_t>(FullRow & ~columns({4, 5, 6, 7}));
    state.well[16] = columns({0});
    fake::tap(KEY_SPACE);
    frame(state, 0.01f);
    // The full row is gone and the row above, holding only column 0, has moved down into its
    // place. One cleared row adds 0.01 to the speed.
    EXPECT_EQ(state.well[17], columns({0}));
    EXPECT_EQ(state.well[16], 0);
    EXPECT_EQ(state.points, 1u);
    EXPECT_EQ(state.rows, 1u);
    EXPECT_FLOAT_EQ(state.speed, 2.01f);
}

TEST(TetrominoRules, GameEndsOnTheUpdateAfterALockReachesTheTopRow)
{
    // The upright I at spawn rests on a cell in well row 2; its top two cells are above the well.
    TetrominoState state = playing(I, 1, 15, 4, T);
    state.well[2] = columns({5});
    state.fallProgress = 0.9f;

    EXPECT_FALSE(frame(state, 0.1f)); // locks
    EXPECT_EQ(state.well[0], columns({5}));
    EXPECT_EQ(state.well[1], columns({5}));

    // An update that locks, here a hard drop, still reports nothing.
    fake::tap(KEY_SPACE);
    EXPECT_FALSE(frame(state, 0.01f));

    EXPECT_TRUE(frame(state, 0.01f));
}

// The O at spawn lies over well rows 0 and 1 but is not yet stored in the well, so it must not end
// the game; nor do settled cells in row 1.
TEST(TetrominoRules, EmptyTopRowGoesOn)
{
    TetrominoState state = playing(O, 0, 15, 4);
    state.well[1] = columns({0, 9});
    EXPECT_FALSE(frame(state, 0.01f));
}

TEST(TetrominoRules, NextPieceIsNeverTheFallingPiece)
{
    std::array<int, PieceCount> firstPieces{};
    for (std::uint64_t s = 0; s < 200; ++s) {
        TetrominoState state{};
        tetrominoInitWithSeed(state, s);
        ++firstPieces[state.piece.id];
        ASSERT_NE(state.piece.id, state.nextPiece.id) << "seed " << s;

        state.started = true;
        for (int i = 0; i < 20; ++i) {
            // Copied before spawnPiece, which makes the announced piece the falling one and draws
            // a new next piece.
            const PieceShape announced = state.nextPiece;
            spawnPiece(state);
            ASSERT_EQ(state.piece.id, announced.id);
            ASSERT_NE(state.piece.id, state.nextPiece.id) << "seed " << s << " spawn " << i;
            EXPECT_EQ(state.nextPiece.rotations, pieceTable[state.nextPiece.id].rotations);
        }
    }
    // Over 200 seeds each of the seven pieces has to come first at least once, so no piece is shut
    // out of the opening draw.
    for (int count : firstPieces) {
        EXPECT_GT(count, 0);
    }
}

TEST(TetrominoRules, PiecesComeFromTheGeneratorWithRepeatsRedrawn)
{
    // After seed 0, randomRange(0, 7) gives 2, 2, 2, 0, 3, 0, 6: the first piece is T, the two
    // following 2s would repeat it and are drawn again.
    const std::array<std::pair<std::uint8_t, std::uint8_t>, 4> pieceAndNext{{{T, I}, {I, S}, {S, I}, {I, L}}};
    TetrominoState state{};
    tetrominoInitWithSeed(state, 0);
    state.started = true;
    for (const auto &[piece, next] : pieceAndNext) {
        EXPECT_EQ(state.piece.id, piece);
        EXPECT_EQ(state.nextPiece.id, next);
        spawnPiece(state);
    }
}

} // namespace
