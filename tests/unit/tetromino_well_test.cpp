/*
 * Checks the rules of a falling piece over its well: column bounds, side walls, collisions,
 * blocked moves, locking and the removal of full rows. The position cases are written as a small
 * description, which one helper turns into a complete game state that is then passed to the rule
 * under test; the row-clearing cases fill the well directly. Pieces are placed in canvas
 * coordinates, while filled cells are given by well row and column, so expected values rest on the
 * offset between the two. Every test builds its own state, so none depends on the order in which
 * they run.
 */
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "games/tetromino/tetromino.h"
#include "tests/support/named_cases.h"

using namespace tetromino;

namespace
{

using testsupport::caseName;

// The order matters: an enumerator is used as an index into pieceTable, and the rows of expected
// bounds below follow the same order.
enum Piece : std::uint8_t { I, O, T, S, Z, J, L };

// A falling piece over a well given as (well row, mask) pairs; every other row is empty.
struct Setup {
    // x and y below are canvas coordinates of the piece's box. The cases work out to well column =
    // x + box column - 11 and well row = y + box row - 6.
    Piece piece;
    std::uint64_t rotation;
    std::int16_t x;
    std::int16_t y;
    // Name each row once: stateOf() assigns the mask, so a second entry for a row replaces the
    // first instead of adding to it.
    std::vector<std::pair<int, std::uint16_t>> filled;
};

// Piece and rotation must be set before computeBounds(), which derives the occupied box columns
// from them. Rows in `filled` must lie in 0 to WellRows - 1, as nothing here checks them.
TetrominoState stateOf(const Setup &setup)
{
    TetrominoState state{};
    state.piece = pieceTable[setup.piece];
    state.rotation = setup.rotation;
    state.x = setup.x;
    state.y = setup.y;
    computeBounds(state);
    for (const auto &[row, mask] : setup.filled) {
        state.well[row] = mask;
    }
    return state;
}

// Bit k stands for well column k, so columns({4, 5, 6, 7}) gives 0xF0. Naming a column twice
// changes nothing, since the bits are ORed.
std::uint16_t columns(std::initializer_list<int> wellColumns)
{
    std::uint16_t mask = 0;
    for (int k : wellColumns) {
        mask |= static_cast<std::uint16_t>(1u << k);
    }
    return mask;
}

// The bounds are columns of the piece's own box, not of the well, which is why x and y can stay
// zero here.
TEST(TetrominoWell, BoundsOfEveryRotation)
{
    // minCol, maxCol of rotations 0 to 3, read off the pictures of the pieces.
    const std::array<std::array<std::pair<int, int>, 4>, PieceCount> expected{{
        {{{0, 3}, {1, 1}, {0, 3}, {1, 1}}}, // I
        {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}, // O
        {{{0, 2}, {0, 1}, {0, 2}, {1, 2}}}, // T
        {{{0, 2}, {0, 1}, {0, 2}, {0, 1}}}, // S
        {{{0, 2}, {0, 1}, {0, 2}, {0, 1}}}, // Z
        {{{0, 2}, {0, 1}, {0, 2}, {1, 2}}}, // J
        {{{0, 2}, {0, 1}, {0, 2}, {1, 2}}}, // L
    }};
    for (int id = 0; id < PieceCount; ++id) {
        for (std::uint64_t r = 0; r < RotationCount; ++r) {
            TetrominoState state{};
            state.piece = pieceTable[id];
            state.rotation = r;
            // Values that no rotation has: a computeBounds() that left the old bounds in place, or
            // widened them, would fail even where the right minimum is 0.
            state.bounds = PieceBounds{99, 99};
            computeBounds(state);
            EXPECT_EQ(state.bounds.minCol, expected[id][r].first) << "piece " << id << " rotation " << r;
            EXPECT_EQ(state.bounds.maxCol, expected[id][r].second) << "piece " << id << " rotation " << r;
        }
    }
}

// The id must equal the table index, so that either can stand for the other. A box row holds four
// columns in its low four bits; a higher bit would be a cell outside the box.
TEST(TetrominoWell, TableEntriesCarryTheirIdAndOnlyLowRowBits)
{
    for (int id = 0; id < PieceCount; ++id) {
        EXPECT_EQ(pieceTable[id].id, id);
        for (const auto &box : pieceTable[id].rotations) {
            for (std::uint8_t row : box) {
                EXPECT_EQ(row & 0xF0, 0) << "piece " << id;
            }
        }
    }
}

// The base is initialised first, so each case begins with its name, followed by the fields in the
// order declared here.
struct OverflowCase : testsupport::NamedCase {
    Setup setup;
    // A direction, not a distance: +1 is one column to the right, -1 one to the left, 0 means the
    // piece is between the walls.
    std::int16_t push;
};

class SideOverflow : public testing::TestWithParam<OverflowCase>
{
};

TEST_P(SideOverflow, GivesThePushBackInside)
{
    EXPECT_EQ(sideOverflow(stateOf(GetParam().setup)), GetParam().push);
}

INSTANTIATE_TEST_SUITE_P(Cases, SideOverflow,
                         testing::Values(OverflowCase{"FlatIAtTheLeftWall", {I, 0, 11, 10, {}}, 0},
                                         OverflowCase{"FlatIOneOutLeft", {I, 0, 10, 10, {}}, +1},
                                         OverflowCase{"FlatIAtTheRightWall", {I, 0, 17, 10, {}}, 0},
                                         OverflowCase{"FlatIOneOutRight", {I, 0, 18, 10, {}}, -1},
                                         OverflowCase{"FlatITwoOutRightStillOnePush", {I, 0, 19, 10, {}}, -1},
                                         OverflowCase{"UprightIInColumnZero", {I, 1, 10, 10, {}}, 0},
                                         OverflowCase{"UprightIOneOutLeft", {I, 1, 9, 10, {}}, +1},
                                         OverflowCase{"UprightIInColumnNine", {I, 1, 19, 10, {}}, 0},
                                         OverflowCase{"UprightIOneOutRight", {I, 1, 20, 10, {}}, -1},
                                         OverflowCase{"OOneOutLeft", {O, 0, 9, 10, {}}, +1},
                                         OverflowCase{"OOneOutRight", {O, 0, 19, 10, {}}, -1},
                                         // The side test sees cells above the well too.
                                         OverflowCase{"UprightIAboveTheWellOutLeft", {I, 1, 9, 4, {}}, +1}),
                         caseName<OverflowCase>);

struct CollisionCase : testsupport::NamedCase {
    Setup setup;
    bool collides;
};

class Collides : public testing::TestWithParam<CollisionCase>
{
};

TEST_P(Collides, TestsFloorWallsAndCells)
{
    const TetrominoState state = stateOf(GetParam().setup);
    EXPECT_EQ(collides(state, state.well), GetParam().collides);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Collides,
    testing::Values(CollisionCase{"FlatIAtSpawnInEmptyWell", {I, 0, 15, 4, {}}, false},
                    CollisionCase{"FlatIOnTheBottomRow", {I, 0, 15, 21, {}}, false},
                    CollisionCase{"FlatIBelowTheFloor", {I, 0, 15, 22, {}}, true},
                    CollisionCase{"UprightIBelowTheFloor", {I, 1, 15, 21, {}}, true},
                    CollisionCase{"OBelowTheFloor", {O, 0, 15, 21, {}}, true},
                    CollisionCase{"FlatIThroughTheRightWall", {I, 0, 18, 10, {}}, true},
                    CollisionCase{"UprightIThroughTheLeftWall", {I, 1, 9, 10, {}}, true},
                    CollisionCase{"OverAFilledCell", {I, 0, 15, 10, {{6, columns({5})}}}, true},
                    CollisionCase{"BetweenFilledCells", {I, 0, 15, 10, {{6, columns({0, 1, 2, 3, 8, 9})}}}, false},
                    CollisionCase{"FilledCellInAnotherRow", {I, 0, 15, 10, {{7, columns({4, 5, 6, 7})}}}, false},
                    CollisionCase{"UprightIAtSpawnOverlapsItsWellCells", {I, 1, 15, 4, {{1, columns({5})}}}, true}),
    caseName<CollisionCase>);

// A position is legal only if both checks pass: collides() ignores a cell above well row 0 even
// when its column is outside, and only sideOverflow() reports it.
TEST(TetrominoWell, CellsAboveTheWellAreLeftToTheSideTest)
{
    // L turned once: its top row lies in canvas row 5, one cell left of the wall; the rest is inside.
    TetrominoState state = stateOf({L, 1, 10, 4, {}});
    EXPECT_FALSE(collides(state, state.well));
    EXPECT_EQ(sideOverflow(state), +1);
}

struct ShiftCase : testsupport::NamedCase {
    Setup setup;
    std::int16_t dx;
    bool blocked;
};

class ShiftBlocked : public testing::TestWithParam<ShiftCase>
{
};

// The check of x catches an implementation that tries the move on the state and fails to undo it.
TEST_P(ShiftBlocked, TellsWithoutMoving)
{
    TetrominoState state = stateOf(GetParam().setup);
    EXPECT_EQ(shiftBlocked(state, GetParam().dx, state.well), GetParam().blocked);
    EXPECT_EQ(state.x, GetParam().setup.x);
}

// For the L in column 0, a step left gives the very position that collides() accepts in the test
// above, so shiftBlocked() has to consider the sides as well. The O at x = 13, y = 20 covers
// columns 3 and 4 of rows 16 and 17, next to the filled cell in column 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftBlocked,
    testing::Values(ShiftCase{"FlatIInColumnZeroLeft", {I, 0, 11, 10, {}}, -1, true},
                    ShiftCase{"FlatIInColumnZeroRight", {I, 0, 11, 10, {}}, +1, false},
                    ShiftCase{"FlatIInColumnNineRight", {I, 0, 17, 10, {}}, +1, true},
                    ShiftCase{"FlatIInColumnNineLeft", {I, 0, 17, 10, {}}, -1, false},
                    // Only the top cell of L turned once is in column 0, and it lies above the well.
                    ShiftCase{"LeftmostCellAboveTheWellInColumnZero", {L, 1, 11, 4, {}}, -1, true},
                    ShiftCase{"FilledCellOnTheLeft", {O, 0, 13, 20, {{17, columns({2})}}}, -1, true},
                    ShiftCase{"FilledCellOnTheLeftAllowsRight", {O, 0, 13, 20, {{17, columns({2})}}}, +1, false}),
    caseName<ShiftCase>);

struct FallCase : testsupport::NamedCase {
    Setup setup;
    bool blocked;
};

class FallBlocked : public testing::TestWithParam<FallCase>
{
};

TEST_P(FallBlocked, TellsWithoutMoving)
{
    TetrominoState state = stateOf(GetParam().setup);
    EXPECT_EQ(fallBlocked(state, state.well), GetParam().blocked);
    EXPECT_EQ(state.y, GetParam().setup.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, FallBlocked,
                         testing::Values(FallCase{"AtSpawnInEmptyWell", {I, 0, 15, 4, {}}, false},
                                         FallCase{"OneRowAboveTheFloor", {I, 0, 15, 20, {}}, false},
                                         FallCase{"OnTheBottomRow", {I, 0, 15, 21, {}}, true},
                                         FallCase{"OnAFilledCell", {I, 0, 15, 10, {{7, columns({7})}}}, true},
                                         FallCase{"BesideAFilledCell", {I, 0, 15, 10, {{7, columns({8})}}}, false}),
                         caseName<FallCase>);

TEST(TetrominoWell, LockOrsTheCellsIntoTheirRows)
{
    // T in rotation 0 against the left wall on the floor: XXX. over .X..
    TetrominoState state = stateOf({T, 0, 11, 20, {{16, columns({8, 9})}}});
    lockPiece(state);
    // The cells already in the row must survive: 0x300 ORed with the piece's 0x007 gives 0x307.
    EXPECT_EQ(state.well[16], columns({0, 1, 2, 8, 9}));
    EXPECT_EQ(state.well[17], columns({1}));
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(state.well[r], 0) << r;
    }
}

TEST(TetrominoWell, LockDropsCellsAboveTheWellAndKeepsOneInTheTopRow)
{
    // The upright I at spawn: box rows 0 and 1 in canvas rows 4 and 5, rows 2 and 3 in well rows 0 and 1.
    TetrominoState state = stateOf({I, 1, 15, 4, {}});
    lockPiece(state);
    EXPECT_EQ(state.well[0], columns({5}));
    EXPECT_EQ(state.well[1], columns({5}));
    for (int r = 2; r < WellRows; ++r) {
        EXPECT_EQ(state.well[r], 0) << r;
    }
}

// Rows left out of `before` and `after` are empty. `points` is what the clearing adds, not the
// total.
struct ClearCase : testsupport::NamedCase {
    std::vector<std::pair<int, std::uint16_t>> before;
    std::vector<std::pair<int, std::uint16_t>> after;
    std::uint32_t removed;
    std::uint32_t points;
};

class ClearFullRows : public testing::TestWithParam<ClearCase>
{
};

TEST_P(ClearFullRows, RemovesFullRowsAndScores)
{
    const ClearCase &c = GetParam();
    TetrominoState state{};
    // Starting values other than zero show that clearFullRows() adds to the counters and does not
    // overwrite them.
    state.points = 10;
    state.rows = 20;
    state.speed = 2.0f;
    for (const auto &[row, mask] : c.before) {
        state.well[row] = mask;
    }
    Well expected{};
    for (const auto &[row, mask] : c.after) {
        expected[row] = mask;
    }

    clearFullRows(state);

    // All rows are compared, so the empty rows that must move in at the top are checked too.
    for (int r = 0; r < WellRows; ++r) {
        EXPECT_EQ(state.well[r], expected[r]) << "row " << r;
    }
    EXPECT_EQ(state.rows, 20 + c.removed);
    EXPECT_EQ(state.points, 10 + c.points);
    EXPECT_FLOAT_EQ(state.speed, 2.0f + static_cast<float>(c.removed) * 0.01f);
}

// Points do not grow evenly with the rows removed at once: 1, 3, 5 and 8 for one to four. A row
// drops by the number of full rows below it, so row 12 lands in 16 when rows 13 to 16 go, while
// row 17 stays. The mask 1022 is 0x3FE, with only column 0 open.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearFullRows,
    testing::Values(ClearCase{"NothingFull", {{16, 0x3FE}, {17, 0x1FF}}, {{16, 0x3FE}, {17, 0x1FF}}, 0, 0},
                    ClearCase{"RowOf1022Stays", {{17, 1022}}, {{17, 1022}}, 0, 0},
                    ClearCase{"OneRow", {{16, 0x001}, {17, FullRow}}, {{17, 0x001}}, 1, 1},
                    // Rows 14 and 16 go; row 15 drops to 16, row 13 to 15, row 17 stays.
                    ClearCase{"TwoRowsAroundAPartialRow",
                              {{13, 0x200}, {14, FullRow}, {15, 0x0F0}, {16, FullRow}, {17, 0x201}},
                              {{15, 0x200}, {16, 0x0F0}, {17, 0x201}},
                              2,
                              3},
                    ClearCase{
                        "ThreeRows", {{15, FullRow}, {16, FullRow}, {17, FullRow}, {0, 0x3FE}}, {{3, 0x3FE}}, 3, 5},
                    ClearCase{"FourRowsAtOnce",
                              {{12, 0x155}, {13, FullRow}, {14, FullRow}, {15, FullRow}, {16, FullRow}, {17, 0x2AA}},
                              {{16, 0x155}, {17, 0x2AA}},
                              4,
                              8}),
    caseName<ClearCase>);

} // namespace
