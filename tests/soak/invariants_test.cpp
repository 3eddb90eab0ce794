// Each invariant of the soak runs must hold on real states and catch the fault it stands for; the
// loop that checks them for the soak and the fuzzers must check every start and every frame.
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/soak/driver.h"
#include "tests/soak/game_loop.h"
#include "tests/soak/invariants.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{

using namespace snake;
using testsupport::caseName;

// One way to break a State that its check accepts. Each test applies corrupt and then looks for
// named as a part of the complaint, so the rest of the wording may change freely. An empty
// complaint contains no word, so a check that stays silent fails the test too.
template <typename State> struct Corruption : testsupport::NamedCase {
    std::function<void(State &)> corrupt;
    const char *named; // a word of the expected complaint
};

// ---- Snake

SnakeCell &cell(SnakeState &state, int x, int y)
{
    // Returns a reference, so the cases can assign through it. The grid is indexed by x first,
    // then y, and neither is checked against its range.
    return state.grid[x][y];
}

// Any Empty interior cell other than those the snake could need.
CellPos emptyCell(const SnakeState &state)
{
    // Indices 0 and 31 are left out because the border lies there. The scan runs up y within each
    // x, so the result is the Empty cell with the lowest x, and among those the lowest y. Two
    // calls on the same state give the same cell.
    for (std::uint16_t x = 1; x < 31; ++x) {
        for (std::uint16_t y = 1; y < 31; ++y) {
            if (state.grid[x][y] == SnakeCell::Empty) {
                return CellPos{x, y};
            }
        }
    }
    // The loop starts at 1, so it can't return (0, 0) itself, and this value means that no
    // interior cell is Empty. The cases below use the result without testing for it, which relies
    // on a fresh game having room.
    return CellPos{0, 0};
}

// The fixed seed gives each case the same starting state, so a failing case fails again in the
// same way when it is run alone.
SnakeState freshSnake()
{
    SnakeState state{};
    snakeInitWithSeed(state, 7);
    return state;
}

TEST(SnakeInvariants, HoldThroughAPlayedGame)
{
    fake::reset();
    // Nothing in this test looks at recorded calls, so recording is off for the up to 2000 frames.
    fake::setRecording(false);
    SnakeState state = freshSnake();
    EXPECT_EQ(snakeProblem(state, true), "");
    // At 0.02 seconds a frame, 2000 frames are at most 40 seconds of play, and the 40 frames
    // between two key presses are 0.8 seconds.
    fake::setFrameTime(0.02f);
    bool over = false;
    for (int frame = 0; frame < 2000 && !over; ++frame) {
        // The keys alternate: Up at frames 0, 80 and 160, Left at frames 40 and 120. At frame 40,
        // for example, 40 % 80 is 40 and not 0, so Left is tapped. The tap has to come before the
        // update that is to see it.
        if (frame % 40 == 0) {
            fake::tap(frame % 80 == 0 ? KEY_UP : KEY_LEFT);
        }
        // The loop condition looks at over only after the check has run, so the frame that ends
        // the game is checked as well, with running false.
        over = snakeUpdate(state);
        ASSERT_EQ(snakeProblem(state, !over), "") << "frame " << frame;
        fake::endFrame();
    }
}

class SnakeCorruption : public testing::TestWithParam<Corruption<SnakeState>>
{
};

TEST_P(SnakeCorruption, IsReported)
{
    SnakeState state = freshSnake();
    // If the fresh state already had a problem, the complaint below might not come from the
    // corruption, so the test stops here in that case.
    ASSERT_EQ(snakeProblem(state, true), "");
    GetParam().corrupt(state);
    EXPECT_NE(snakeProblem(state, true).find(GetParam().named), std::string::npos) << snakeProblem(state, true);
}

// Most cases break one rule and keep the other fields in agreement with the change, so that the
// complaint can be tied to that rule. A new case should do the same, or the check may report a
// side effect instead of the fault under test.
INSTANTIATE_TEST_SUITE_P(
    Snake, SnakeCorruption,
    testing::Values(Corruption<SnakeState>{"PointsWithoutGrowth", [](SnakeState &s) { s.points = 1; }, "points"},
                    Corruption<SnakeState>{"HeadOffTheRing", [](SnakeState &s) { s.head.x += 1; }, "body[headIndex]"},
                    Corruption<SnakeState>{"SegmentNotInGrid",
                                           [](SnakeState &s) {
                                               // The head's cell turns from Body to Empty, so there
                                               // is one Empty cell more. Without the matching count
                                               // the state would also break the emptyCells rule,
                                               // which has its own case.
                                               cell(s, s.head.x, s.head.y) = SnakeCell::Empty;
                                               ++s.emptyCells;
                                           },
                                           "not Body"},
                    Corruption<SnakeState>{"StrayBodyCell",
                                           [](SnakeState &s) {
                                               const CellPos c = emptyCell(s);
                                               // The new Body cell belongs to no segment in the
                                               // ring. It was Empty before, so the count goes down
                                               // by one to stay true.
                                               cell(s, c.x, c.y) = SnakeCell::Body;
                                               --s.emptyCells;
                                           },
                                           "not one of the"},
                    Corruption<SnakeState>{"SecondFood",
                                           [](SnakeState &s) {
                                               const CellPos c = emptyCell(s);
                                               // The food already placed by the fresh game stays
                                               // where it is, so the grid now holds two.
                                               cell(s, c.x, c.y) = SnakeCell::Food;
                                               --s.emptyCells;
                                           },
                                           "food"},
                    Corruption<SnakeState>{"HoleInTheBorder", [](SnakeState &s) { cell(s, 0, 5) = SnakeCell::Empty; },
                                           "border"},
                    Corruption<SnakeState>{"EmptyCountOff", [](SnakeState &s) { ++s.emptyCells; }, "emptyCells"},
                    // Only the low two bits of a cell count: 5 reads as Wall, not as Body.
                    Corruption<SnakeState>{
                        "HighBitsIgnored",
                        [](SnakeState &s) { cell(s, s.head.x, s.head.y) = static_cast<SnakeCell>(5); }, "not Body"},
                    Corruption<SnakeState>{"SegmentsApart",
                                           [](SnakeState &s) {
                                               // A second segment two cells behind the head: both Body, not touching.
                                               const CellPos c = emptyCell(s);
                                               // The new segment becomes the head at index 1 of the
                                               // ring, while body[0] keeps the old one. All that
                                               // depends on it moves along: head equals
                                               // body[headIndex], length 2 goes with 1 point, the
                                               // cell is Body and emptyCells drops by one. What
                                               // remains wrong is the distance between the two
                                               // segments, so the chosen cell must not be a
                                               // neighbour of the old head.
                                               s.body[1] = c;
                                               s.headIndex = 1;
                                               s.head = c;
                                               s.length = 2;
                                               s.points = 1;
                                               cell(s, c.x, c.y) = SnakeCell::Body;
                                               --s.emptyCells;
                                           },
                                           "does not touch"}),
    caseName<Corruption<SnakeState>>);

// ---- Tetromino Drop

TetrominoState freshTetromino()
{
    TetrominoState state{};
    tetrominoInitWithSeed(state, 7);
    return state;
}

TEST(TetrominoInvariants, HoldOnAFreshGameAndAfterRemovedRows)
{
    TetrominoState state = freshTetromino();
    EXPECT_EQ(tetrominoProblem(state), "");
    // Left in place, these two rows would be reported as full. The second check therefore passes
    // only if clearFullRows takes both out and leaves speed and points in agreement with the rows
    // removed, since the check ties both to them.
    state.well[17] = tetromino::FullRow;
    state.well[16] = tetromino::FullRow;
    tetromino::clearFullRows(state);
    EXPECT_EQ(tetrominoProblem(state), "");
}

class TetrominoCorruption : public testing::TestWithParam<Corruption<TetrominoState>>
{
};

// Works as the snake's test does: a clean fresh state first, then one corruption, then the word in
// the complaint.
TEST_P(TetrominoCorruption, IsReported)
{
    TetrominoState state = freshTetromino();
    ASSERT_EQ(tetrominoProblem(state), "");
    GetParam().corrupt(state);
    EXPECT_NE(tetrominoProblem(state).find(GetParam().named), std::string::npos) << tetrominoProblem(state);
}

// A row is a set of bits, one per column: 1023 has bits 0 to 9 set, which is a full row of ten,
// and 1024 is bit 10, the first one past the well. Each case changes a single field and leaves
// those derived from it or compared with it as they were. The out-of-range x and y are judged with
// the piece that the fixed seed deals.
INSTANTIATE_TEST_SUITE_P(
    Tetromino, TetrominoCorruption,
    testing::Values(
        Corruption<TetrominoState>{"FullRowLeft", [](TetrominoState &s) { s.well[17] = 1023; }, "full"},
        Corruption<TetrominoState>{"BitBeyondTheWell", [](TetrominoState &s) { s.well[3] = 1024; }, "beyond"},
        Corruption<TetrominoState>{"StaleBounds", [](TetrominoState &s) { s.bounds.maxCol += 1; }, "bounds"},
        Corruption<TetrominoState>{"NextIsTheSamePiece", [](TetrominoState &s) { s.nextPiece = s.piece; }, "again"},
        Corruption<TetrominoState>{"ShapeNotFromTheTable", [](TetrominoState &s) { s.piece.rotations[0][2] ^= 1; },
                                   "table"},
        Corruption<TetrominoState>{"SpeedWithoutRows", [](TetrominoState &s) { s.speed += 0.01f; }, "speed"},
        Corruption<TetrominoState>{"PointsWithoutRows", [](TetrominoState &s) { s.points = 1; }, "points"},
        Corruption<TetrominoState>{"FallDueButNotTaken", [](TetrominoState &s) { s.fallProgress = 1; }, "fallProgress"},
        Corruption<TetrominoState>{"PieceThroughTheWall", [](TetrominoState &s) { s.x = 5; }, "outside the well"},
        Corruption<TetrominoState>{"PieceBelowTheFloor", [](TetrominoState &s) { s.y = 24; }, "outside the well"}),
    caseName<Corruption<TetrominoState>>);

// ---- Bricks & Paddle

struct BricksCase {
    // Holds all three arguments of bricksProblem, because a fault here may lie in the change
    // between two frames. A corruption can thus alter the state after the update, the snapshot
    // from before it, or the flag.
    BricksState state;
    BricksBefore before;
    bool over;
};

// The snapshot is taken from the same state that is then checked, and over starts as false, so the
// case stands for a frame in which nothing changed and the ball still waits to be launched.
BricksCase freshBricks()
{
    BricksCase c{};
    bricksInitWithSeed(c.state, 7);
    c.before = bricksBefore(c.state);
    return c;
}

TEST(BricksInvariants, HoldOnAFreshGameAndOnALostLastBall)
{
    BricksCase c = freshBricks();
    EXPECT_EQ(bricksProblem(c.state, c.before, false), "");
    // The last ball ends the game lying on the bottom edge with no lives left.
    c.state.launched = true;
    // Both sides say launched, so the ball was in play before the update and still is after it.
    c.before.launched = true;
    // No lives are accepted here because over is passed as true. The same zero with over false is
    // the case NoLivesButGoingOn below.
    c.state.lives = 0;
    // The ball is 8 high, so at 504 its lower side is at 504 + 8 = 512, just touching the bottom
    // edge. This is the largest y accepted; 504.5 is a corruption below.
    c.state.ball.rect.y = 504;
    EXPECT_EQ(bricksProblem(c.state, c.before, true), "");
    // A ball lost in play leaves the paddle where it was until the next (aiming) update.
    c.state.launched = false;
    c.state.lives = 2;
    // The resting place of a ball that is being aimed. With launched now false, the check wants
    // the ball here.
    c.state.ball.rect = Rectangle{268, 487, 8, 8};
    // An x of 0 is far outside the aiming range of 212 to 268. It passes because the range is
    // chosen by before.launched, which is still true from the first part of the test.
    c.state.paddle.rect.x = 0;
    EXPECT_EQ(bricksProblem(c.state, c.before, false), "");
}

TEST(BricksInvariants, AcceptAPaddleOneRoundingPastItsLastPlace)
{
    // The game keeps a paddle whose right edge rounds to 512 in single precision, as its edge test
    // says; the fuzzer drove one to 448.00003.
    BricksCase c = freshBricks();
    c.state.launched = true;
    c.before.launched = true;
    c.state.ball.rect.y = 300;
    // The next float after 448 is about 0.00003 higher. Adding the width of 64 gives a sum halfway
    // between 512 and the next float above it, and rounding to even takes it to 512. A plain
    // comparison of x with 448 would refuse this paddle, although its right edge computes as 512.
    c.state.paddle.rect.x = std::nextafter(448.0f, 449.0f);
    // Confirms the rounding that the case is built on; without it the last check would prove
    // nothing about the edge.
    ASSERT_EQ(c.state.paddle.rect.x + c.state.paddle.rect.width, 512.0f);
    EXPECT_EQ(bricksProblem(c.state, c.before, false), "");
}

class BricksCorruption : public testing::TestWithParam<Corruption<BricksCase>>
{
};

// The fresh case is not checked first here, since the test HoldOnAFreshGameAndOnALostLastBall
// already shows that it is accepted.
TEST_P(BricksCorruption, IsReported)
{
    BricksCase c = freshBricks();
    GetParam().corrupt(c);
    const std::string problem = bricksProblem(c.state, c.before, c.over);
    EXPECT_NE(problem.find(GetParam().named), std::string::npos) << problem;
}

// While aiming, the paddle must stay under the resting ball, which spans 268 to 276. At 212 the
// paddle spans 212 to 276 and the ball sits on its right end; at 268 it sits on the left end. So
// 211 is the first whole number out of range.
INSTANTIATE_TEST_SUITE_P(
    Bricks, BricksCorruption,
    testing::Values(Corruption<BricksCase>{"PaddleBeyondTheRightEdge",
                                           [](BricksCase &c) {
                                               // Selects the range for a ball in play, 0 to 448.
                                               // Otherwise the narrower aiming range would be the
                                               // one reported. At 448.5 the right edge is at 512.5,
                                               // too far out to be a matter of rounding.
                                               c.before.launched = true;
                                               c.state.paddle.rect.x = 448.5f;
                                           },
                                           "outside 0..448"},
                    Corruption<BricksCase>{"PaddleOutOfAimAfterAiming",
                                           [](BricksCase &c) { c.state.paddle.rect.x = 211; }, "212..268"},
                    Corruption<BricksCase>{"BallBelowTheField",
                                           [](BricksCase &c) {
                                               // Where the ball may be depends on launched after
                                               // the update, unlike the paddle's range. Without
                                               // this line the ball would be reported as away from
                                               // its rest instead of outside the field.
                                               c.state.launched = true;
                                               c.state.ball.rect.y = 504.5f;
                                           },
                                           "outside the field"},
                    Corruption<BricksCase>{"BallAboveTheCeiling",
                                           [](BricksCase &c) {
                                               c.state.launched = true;
                                               c.state.ball.rect.y = 127;
                                           },
                                           "outside the field"},
                    Corruption<BricksCase>{"BallAwayFromRestWhileAiming",
                                           [](BricksCase &c) { c.state.ball.rect.x = 100; }, "while aiming"},
                    Corruption<BricksCase>{"FourthLife", [](BricksCase &c) { c.state.lives = 4; }, "lives"},
                    Corruption<BricksCase>{"NoLivesButGoingOn", [](BricksCase &c) { c.state.lives = 0; }, "lives"},
                    Corruption<BricksCase>{"PointsFell",
                                           [](BricksCase &c) {
                                               c.before.points = 11;
                                               c.state.points = 10;
                                           },
                                           "points fell"},
                    Corruption<BricksCase>{"BrickHealed",
                                           [](BricksCase &c) {
                                               // Hit points may go down or stay, so a brick that
                                               // had 0 before and has 1 now is a fault. The
                                               // expected word includes the index, so the complaint
                                               // must name the right brick.
                                               c.before.hitPoints[40] = 0;
                                               c.state.bricks[40].hitPoints = 1;
                                           },
                                           "brick 40"}),
    caseName<Corruption<BricksCase>>);

// ---- the shell's state table

struct ShellCase : testsupport::NamedCase {
    // One move of the shell with the inputs of its frame. Both permitted and forbidden moves are
    // listed, since a check that accepts everything would pass a table of permitted moves alone.
    ShellState from;
    ShellState to;
    ShellInputs in;
    bool allowed;
};

class ShellMoves : public testing::TestWithParam<ShellCase>
{
};

TEST_P(ShellMoves, FollowTheStateTable)
{
    const ShellCase &c = GetParam();
    // An empty complaint means that the move is permitted, so the test compares emptiness with
    // allowed and does not look at the wording.
    EXPECT_EQ(shellStateProblem(c.from, c.to, c.in).empty(), c.allowed) << shellStateProblem(c.from, c.to, c.in);
}

using S = ShellState;
// The values follow the field order of ShellInputs: enter, space, escape, p, click, focused,
// gameEnded. The sixth is true even in Idle, because a window without focus is itself a reason to
// pause.
constexpr ShellInputs Idle{false, false, false, false, false, true, false};
constexpr ShellInputs Enter{true, false, false, false, false, true, false};
constexpr ShellInputs Click{false, false, false, false, true, true, false};
constexpr ShellInputs Escape{false, false, true, false, false, true, false};
constexpr ShellInputs PKey{false, false, false, true, false, true, false};
constexpr ShellInputs Unfocused{false, false, false, false, false, false, false};
// Two reasons at once: Esc alone leads from Playing to the menu, lost focus to Paused. The table
// expects Paused, so the focus comes first.
constexpr ShellInputs EscapeUnfocused{false, false, true, false, false, false, false};
// Esc, P, a lost focus and the end of the game in one frame, so that GameOver has to win against
// each other move out of Playing.
constexpr ShellInputs Ended{false, false, true, true, false, false, true};

// Some inputs appear twice to tell may from must: Enter in the menu permits Playing and also
// forbids staying. A click permits both, because the inputs do not say whether it hit a row. The
// last case casts 4, one past the last state, to show that an unknown value is reported as well.
INSTANTIATE_TEST_SUITE_P(
    Shell, ShellMoves,
    testing::Values(ShellCase{"MenuStaysIdle", S::Menu, S::Menu, Idle, true},
                    ShellCase{"MenuStartsOnEnter", S::Menu, S::Playing, Enter, true},
                    ShellCase{"MenuMustStartOnEnter", S::Menu, S::Menu, Enter, false},
                    ShellCase{"MenuMayStayOnAClickOffTheRows", S::Menu, S::Menu, Click, true},
                    ShellCase{"MenuMayStartOnAClick", S::Menu, S::Playing, Click, true},
                    ShellCase{"MenuNeverStartsUnasked", S::Menu, S::Playing, Idle, false},
                    ShellCase{"MenuNeverPauses", S::Menu, S::Paused, PKey, false},
                    ShellCase{"PlayingPausesOnP", S::Playing, S::Paused, PKey, true},
                    ShellCase{"PlayingPausesWithoutFocus", S::Playing, S::Paused, EscapeUnfocused, true},
                    ShellCase{"PlayingMustPauseWithoutFocus", S::Playing, S::Playing, Unfocused, false},
                    ShellCase{"PlayingLeavesOnEsc", S::Playing, S::Menu, Escape, true},
                    ShellCase{"PlayingMustLeaveOnEsc", S::Playing, S::Playing, Escape, false},
                    ShellCase{"EndedGameOutranksEveryKey", S::Playing, S::GameOver, Ended, true},
                    ShellCase{"EndedGameMustShowGameOver", S::Playing, S::Paused, Ended, false},
                    ShellCase{"NoGameOverWhileTheGameGoesOn", S::Playing, S::GameOver, Idle, false},
                    ShellCase{"GameOverIgnoresEsc", S::GameOver, S::GameOver, Escape, true},
                    ShellCase{"GameOverLeavesOnEnter", S::GameOver, S::Menu, Enter, true},
                    ShellCase{"GameOverNeverResumes", S::GameOver, S::Playing, Enter, false},
                    ShellCase{"PausedResumesOnEsc", S::Paused, S::Playing, Escape, true},
                    ShellCase{"PausedNeverLeavesForTheMenu", S::Paused, S::Menu, Escape, false},
                    ShellCase{"StateBeyondTheFour", S::Menu, static_cast<S>(4), Idle, false}),
    caseName<ShellCase>);

// ---- what one shell frame asks of the games, and the shell's record after it

struct ShellFrame {
    // Everything shellFrameProblem needs for one frame. The field from is the state before it and
    // shell is the record after it, so shell.state is where the move went. The spies are indexed
    // by menu row, and active is the row the frame was about.
    ShellState from = S::Playing;
    Shell shell;
    ShellInputs in = Idle;
    std::size_t active = 1;
    std::array<testsupport::SpyGame, GameCount> games{};
};

// A Playing frame of row 1 that goes on: that game updated and drawn once.
ShellFrame playingFrame()
{
    // The defaults alone are no valid frame: the state after the move and the two call counts have
    // to be set to match from and active.
    ShellFrame f;
    f.shell.state = S::Playing;
    f.shell.selectedRow = 1;
    f.games[1].calls.updates = 1;
    f.games[1].calls.draws = 1;
    return f;
}

std::string problemOf(const ShellFrame &f)
{
    return shellFrameProblem(f.from, f.shell, f.in, f.active, f.games);
}

TEST(ShellFrameInvariants, HoldOnAPlayingFrameAStartAndAQuit)
{
    EXPECT_EQ(problemOf(playingFrame()), "");

    // A frame that starts a game begins in the menu, so the game is set up once but neither
    // updated nor drawn yet. The selected row is left alone, as the record check asks only that it
    // lies within the menu.
    ShellFrame start;
    start.from = S::Menu;
    start.shell.state = S::Playing;
    start.in = Enter;
    start.games[1].calls.inits = 1;
    EXPECT_EQ(problemOf(start), "");

    // Quitting is no move: the state stays Menu and quit is set. No game is concerned, hence
    // GameCount as the active row and no calls at all.
    ShellFrame quit;
    quit.from = S::Menu;
    quit.shell.state = S::Menu;
    quit.shell.quit = true;
    quit.in = Escape;
    quit.active = GameCount;
    EXPECT_EQ(problemOf(quit), "");
}

class ShellFrameCorruption : public testing::TestWithParam<Corruption<ShellFrame>>
{
};

TEST_P(ShellFrameCorruption, IsReported)
{
    // Starts from the frame that the test above shows to be accepted, so the complaint comes from
    // the corruption.
    ShellFrame f = playingFrame();
    GetParam().corrupt(f);
    const std::string problem = problemOf(f);
    EXPECT_NE(problem.find(GetParam().named), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellFrameCorruption,
    testing::Values(
        Corruption<ShellFrame>{"MoveOffTheTable", [](ShellFrame &f) { f.shell.state = S::GameOver; }, "not 1"},
        Corruption<ShellFrame>{"SecondUpdate",
                               [](ShellFrame &f) {
                                   // Both counts are raised together, so they still agree with
                                   // each other and the fault is the number itself. The next case
                                   // covers counts that differ.
                                   f.games[1].calls.updates = 2;
                                   f.games[1].calls.draws = 2;
                               },
                               "outside its one Playing frame"},
        Corruption<ShellFrame>{"UpdateWithoutDraw", [](ShellFrame &f) { f.games[1].calls.draws = 0; },
                               "outside its one Playing frame"},
        Corruption<ShellFrame>{"OtherGameDrawn", [](ShellFrame &f) { f.games[2].calls.draws = 1; },
                               "outside its one Playing frame"},
        Corruption<ShellFrame>{"UpdateAfterTheEnd", [](ShellFrame &f) { f.games[1].updatedAfterEnd = true; },
                               "after it had ended"},
        Corruption<ShellFrame>{"HelpTextWhilePlaying", [](ShellFrame &f) { f.games[1].calls.helpTexts = 1; },
                               "help text"},
        Corruption<ShellFrame>{"StatusTextWhilePlaying", [](ShellFrame &f) { f.games[1].calls.statusTexts = 1; },
                               "status text"},
        Corruption<ShellFrame>{"StartWhilePlaying", [](ShellFrame &f) { f.games[1].calls.inits = 1; },
                               "started outside the menu"},
        Corruption<ShellFrame>{"PlayingWithoutAStart",
                               [](ShellFrame &f) {
                                   // Menu to Playing on Enter is a permitted move, and the update
                                   // and draw of the base frame would be wrong in a frame that
                                   // began in the menu. With the calls cleared, the missing start
                                   // is the one fault left.
                                   f.from = S::Menu;
                                   f.in = Enter;
                                   f.games[1].calls = {};
                               },
                               "without starting"},
        Corruption<ShellFrame>{"RowBelowTheMenu", [](ShellFrame &f) { f.shell.selectedRow = GameCount; },
                               "outside the menu"},
        Corruption<ShellFrame>{"QuitWithoutEsc", [](ShellFrame &f) { f.shell.quit = true; }, "without Esc"},
        Corruption<ShellFrame>{"EscInTheMenuIgnored",
                               [](ShellFrame &f) {
                                   // Replaces the whole frame to get rid of the base frame's
                                   // update and draw, which have no place in the menu. Everything
                                   // then fits a quit except that quit itself is not set.
                                   f = ShellFrame{};
                                   f.from = S::Menu;
                                   f.shell.state = S::Menu;
                                   f.in = Escape;
                                   f.active = GameCount;
                               },
                               "did not quit"}),
    caseName<Corruption<ShellFrame>>);

// ---- the loop

// A game that ends at its third frame and whose check finds fault with the start of a game seeded
// BadStart and with the second frame of a game seeded BadFrame.
struct Counter {
    // The seed tells the games apart and frame counts the updates since the start, so 0 means that
    // the game has not been updated yet.
    std::uint64_t seed;
    std::uint64_t frame;
};
constexpr std::uint64_t BadStart = 99;
constexpr std::uint64_t BadFrame = 98;

// A small game with results that can be worked out by hand, used to test playGames itself. It
// holds no state of its own, as the lambdas work on the Counter passed in. The update returns true
// when frame reaches 3 and at no later count, so the loop must start a new game then.
constexpr PlayedGame<Counter, NothingBefore> CounterGame{
    "counter",
    {},
    [](Counter &state, std::uint64_t seed) {
        state = Counter{seed, 0};
    },
    [](Counter &state) { return ++state.frame == 3; },
    [](const Counter & /*state*/) {},
    nothingBefore<Counter>,
    [](const Counter &state, const NothingBefore & /*before*/, bool /*over*/) {
        // The fault in a start shows only while frame is 0, so it is found only if the loop checks
        // a new game before its first update. The other shows only after the second update, so it
        // needs a check after that very frame.
        const bool bad = (state.seed == BadStart && state.frame == 0) || (state.seed == BadFrame && state.frame == 2);
        return std::string(bad ? "fault" : "");
    }};

// Gives the seeds in turn and keeps what the loop showed it.
struct ListPlayer {
    explicit ListPlayer(std::vector<std::uint64_t> seedList) : seeds(std::move(seedList)) {}

    std::vector<std::uint64_t> seeds;
    std::size_t started = 0;
    std::vector<std::uint64_t> played;   // the seed of each frame's game, before its update
    std::vector<std::uint64_t> finished; // the frame of the game of each frame that kept the checks

    std::uint64_t startGame()
    {
        // Uses at(), which throws when the list runs out, so a loop that starts more games than
        // there are seeds fails the test instead of reading past the end.
        return seeds.at(started++);
    }
    void playFrame(const Counter &state)
    {
        played.push_back(state.seed);
    }
    void frameDone(const Counter & /*state*/, NothingBefore /*before*/, bool /*over*/, std::uint64_t gameFrame)
    {
        finished.push_back(gameFrame);
    }
};

TEST(GameLoop, StartsEachEndedGameAgainWithTheNextSeed)
{
    fake::reset();
    Counter state{};
    ListPlayer player({10, 20, 30});
    // Seven frames at three a game are two whole games and the first frame of a third. The third
    // counts in games although it has not ended, and its seed 30 appears once in played.
    const PlayReport report = playGames(CounterGame, state, 7, player);
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.frames, 7u);
    EXPECT_EQ(report.games, 3u);
    EXPECT_EQ(player.played, (std::vector<std::uint64_t>{10, 10, 10, 20, 20, 20, 30}));
    EXPECT_EQ(player.finished, (std::vector<std::uint64_t>{1, 2, 3, 1, 2, 3, 1}));
}

// The first game is always sound, so the fault comes in the second one. This shows that frames
// counts over the whole run while gameFrame begins again with each game.
struct FaultCase : testsupport::NamedCase {
    std::uint64_t secondSeed;
    std::uint64_t frames;    // the failing one included
    std::uint64_t gameFrame; // 0: the start
    std::vector<std::uint64_t> finished;
};

class GameLoopFaults : public testing::TestWithParam<FaultCase>
{
};

TEST_P(GameLoopFaults, StopTheLoopWhereTheyAreFound)
{
    const FaultCase &c = GetParam();
    fake::reset();
    Counter state{};
    ListPlayer player({10, c.secondSeed, 30});
    // Nine frames and a third seed are more than the run needs. A loop that went on after the
    // fault would therefore show it in the number of frames and games.
    const PlayReport report = playGames(CounterGame, state, 9, player);
    EXPECT_EQ(report.problem, "fault");
    EXPECT_EQ(report.frames, c.frames);
    EXPECT_EQ(report.games, 2u);
    EXPECT_EQ(report.gameFrame, c.gameFrame);
    EXPECT_EQ(player.finished, c.finished);
}

// Seed 10 plays frames 1 to 3. With BadFrame the next game passes its frame 1 and fails at 2,
// which is frame 5 of the run, and the failing frame is not in finished. With BadStart the game
// fails before any update, so gameFrame is 0, but the start still counts as frame 4.
INSTANTIATE_TEST_SUITE_P(Counter, GameLoopFaults,
                         testing::Values(FaultCase{"InAFrame", BadFrame, 5, 2, {1, 2, 3, 1}},
                                         FaultCase{"InAStart", BadStart, 4, 0, {1, 2, 3}}),
                         caseName<FaultCase>);

// ---- the soak runs themselves

struct SoakCase : testsupport::NamedCase {
    // The four soak functions share this signature, so one test body can run them all.
    SoakReport (*run)(std::uint64_t seed, std::uint64_t frames);
};

class SoakRuns : public testing::TestWithParam<SoakCase>
{
};

// A violation found by a long run must be replayable from its seed.
TEST_P(SoakRuns, ReplayTheSamePlayFromTheSameSeed)
{
    // The run is long enough to be worth comparing and must reach its full 3000 frames, as one
    // stopped early would compare less play than intended.
    const SoakReport first = GetParam().run(11, 3000);
    const SoakReport again = GetParam().run(11, 3000);
    // Guards against a run that ignores its seed, which would pass the two comparisons of equal
    // seeds. A difference in either the games or the stats is enough, since two seeds may well
    // play the same number of games.
    const SoakReport other = GetParam().run(12, 3000);
    EXPECT_EQ(first.problem, "");
    EXPECT_EQ(first.frames, 3000u);
    EXPECT_EQ(again.games, first.games);
    EXPECT_EQ(again.stats, first.stats);
    EXPECT_TRUE(other.games != first.games || other.stats != first.stats) << first.stats;
}

INSTANTIATE_TEST_SUITE_P(Targets, SoakRuns,
                         testing::Values(SoakCase{"Snake", soakSnake}, SoakCase{"Tetromino", soakTetromino},
                                         SoakCase{"Bricks", soakBricks}, SoakCase{"Shell", soakShell}),
                         caseName<SoakCase>);

} // namespace
