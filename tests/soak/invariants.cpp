/*
 * Tests a game's or the shell's state between frames against rules worked out separately from the
 * state's own redundant fields, and reports the first rule that fails as text; an empty string
 * means that all of them held. Range checks run first, because later checks use the checked values
 * as array indexes. The Bricks check also needs a snapshot taken before the update, since some of
 * its rules compare two moments. The shell check predicts the next state from the frame's inputs,
 * then compares the calls counted on the spy games and the shell's own record. Nothing here
 * changes the state it is given.
 */
#include "tests/soak/invariants.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

using namespace bricks;
using namespace snake;
using namespace tetromino;

namespace
{
// Callers take an empty string for "no problem", so a format must always yield some text. The
// attribute has the compiler check the arguments against the format, which plain variadic
// arguments would not get.
[[gnu::format(printf, 1, 2)]] std::string describe(const char *format, ...)
{
    // vsnprintf cuts a longer message to 255 characters and still ends it with a null.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// ---- Snake

constexpr std::size_t Board = SnakeBoardSize;
// Both the length of the circular `body` array and the longest snake possible.
constexpr std::size_t Ring = SnakeInteriorCells;

SnakeCell codeAt(const SnakeState &state, std::size_t x, std::size_t y)
{
    // The game reads only the low two bits of a cell.
    return static_cast<SnakeCell>(static_cast<unsigned>(state.grid[x][y]) & 3u);
}

bool border(std::size_t x, std::size_t y)
{
    return x == 0 || y == 0 || x == Board - 1 || y == Board - 1;
}

// Walks the ring from head to tail, then scans the grid for Body cells that the walk did not meet.
// It relies on snakeProblem having bounded `length` and `headIndex`: with k below Ring, the index
// sums cannot drop below zero.
std::string snakeRingProblem(const SnakeState &state)
{
    std::array<std::array<bool, Board>, Board> inRing{};
    for (std::uint64_t k = 0; k < state.length; ++k) {
        // k counts back from the head. Adding Ring before subtracting keeps the unsigned value
        // from wrapping: with a ring of 900, headIndex 2 and k 5 give 897.
        const CellPos cell = state.body[(state.headIndex + Ring - k) % Ring];
        // Must come before codeAt, which indexes the grid with these coordinates unchecked.
        if (cell.x >= Board || cell.y >= Board) {
            return describe("segment %llu at (%u, %u) is off the board", static_cast<unsigned long long>(k), cell.x,
                            cell.y);
        }
        if (codeAt(state, cell.x, cell.y) != SnakeCell::Body) {
            return describe("segment %llu at (%u, %u) is not Body in the grid (code %u)",
                            static_cast<unsigned long long>(k), cell.x, cell.y,
                            static_cast<unsigned>(codeAt(state, cell.x, cell.y)));
        }
        // A repeated cell means that the snake crosses itself, or that the ring holds a stale
        // entry within the snake's length.
        if (inRing[cell.x][cell.y]) {
            return describe("segment %llu at (%u, %u) repeats an earlier segment", static_cast<unsigned long long>(k),
                            cell.x, cell.y);
        }
        inRing[cell.x][cell.y] = true;
        // The snake moves one cell per step, so each segment touches the one ahead of it.
        if (k > 0) {
            const CellPos ahead = state.body[(state.headIndex + Ring - k + 1) % Ring];
            // The coordinates become int so that a difference can be negative. A diagonal
            // neighbour gives 2 and fails, as does any jump.
            const int distance = std::abs(int{cell.x} - int{ahead.x}) + std::abs(int{cell.y} - int{ahead.y});
            if (distance != 1) {
                return describe("segment %llu at (%u, %u) does not touch the segment ahead at (%u, %u)",
                                static_cast<unsigned long long>(k), cell.x, cell.y, ahead.x, ahead.y);
            }
        }
    }
    // The walk proved that each segment is a Body cell; this proves the converse, so a tail cell
    // left behind in the grid is caught. Together they make the number of Body cells equal to
    // `length`.
    for (std::size_t x = 0; x < Board; ++x) {
        for (std::size_t y = 0; y < Board; ++y) {
            if (codeAt(state, x, y) == SnakeCell::Body && !inRing[x][y]) {
                return describe("cell (%zu, %zu) is Body but not one of the %llu segments", x, y,
                                static_cast<unsigned long long>(state.length));
            }
        }
    }
    return {};
}

// ---- Tetromino Drop

bool boxCell(std::uint8_t rowByte, int column)
{
    // Column 0 is bit 3, the highest of the four, so 0b0110 fills columns 1 and 2. `>>` binds
    // tighter than `&`, so the shift comes first.
    return (rowByte >> (3 - column) & 1u) != 0;
}

bool sameShape(const PieceShape &a, const PieceShape &b)
{
    return a.id == b.id && a.rotations == b.rotations;
}

} // namespace

// `running` is false once an update has ended the game, which lifts only the rule of exactly one
// food cell.
std::string snakeProblem(const SnakeState &state, bool running)
{
    // The lower limit also keeps `length - 1` below from wrapping, and the upper one is what the
    // ring walk depends on.
    if (state.length < 1 || state.length > Ring) {
        return describe("length %llu outside 1..900", static_cast<unsigned long long>(state.length));
    }
    if (state.headIndex >= Ring) {
        return describe("headIndex %llu outside 0..899", static_cast<unsigned long long>(state.headIndex));
    }
    const CellPos ringHead = state.body[state.headIndex];
    if (state.head.x != ringHead.x || state.head.y != ringHead.y) {
        return describe("head (%u, %u) differs from body[headIndex] (%u, %u)", state.head.x, state.head.y, ringHead.x,
                        ringHead.y);
    }
    // A new snake has length 1 and no points, and each point adds one segment: length 4 goes with
    // 3 points.
    if (state.points != state.length - 1) {
        return describe("points %u but length %llu", state.points, static_cast<unsigned long long>(state.length));
    }
    unsigned food = 0;
    unsigned empty = 0;
    for (std::size_t x = 0; x < Board; ++x) {
        for (std::size_t y = 0; y < Board; ++y) {
            const SnakeCell code = codeAt(state, x, y);
            if (border(x, y)) {
                if (code != SnakeCell::Wall) {
                    return describe("border cell (%zu, %zu) is not Wall (code %u)", x, y, static_cast<unsigned>(code));
                }
                // Border cells stay out of the counts, so `empty` covers the interior alone.
                continue;
            }
            food += code == SnakeCell::Food ? 1 : 0;
            empty += code == SnakeCell::Empty ? 1 : 0;
        }
    }
    if (running && food != 1) {
        return describe("%u food cells while the game runs", food);
    }
    // The game keeps this count itself; a food cell is not part of it.
    if (state.emptyCells != empty) {
        return describe("emptyCells %u but %u Empty interior cells", state.emptyCells, empty);
    }
    return snakeRingProblem(state);
}

std::string tetrominoProblem(const TetrominoState &state)
{
    for (int r = 0; r < WellRows; ++r) {
        // Ten columns use bits 0 to 9, so a valid row is below 1024.
        if (state.well[r] >= 1024) {
            return describe("well row %d holds 0x%x, beyond the ten columns", r, state.well[r]);
        }
        if (state.well[r] == FullRow) {
            return describe("well row %d is full after the update", r);
        }
    }
    // Both ids index pieceTable just below, so they are bounded first.
    if (state.piece.id >= PieceCount || state.nextPiece.id >= PieceCount) {
        return describe("piece id %u or next piece id %u is not in the table", state.piece.id, state.nextPiece.id);
    }
    if (!sameShape(state.piece, pieceTable[state.piece.id]) ||
        !sameShape(state.nextPiece, pieceTable[state.nextPiece.id])) {
        return describe("piece %u or next piece %u differs from its table entry", state.piece.id, state.nextPiece.id);
    }
    if (state.nextPiece.id == state.piece.id) {
        return describe("next piece %u is the falling piece again", state.piece.id);
    }
    // Bounded before it picks a box from the table.
    if (state.rotation >= RotationCount) {
        return describe("rotation %llu outside 0..3", static_cast<unsigned long long>(state.rotation));
    }

    const PieceBox &box = pieceTable[state.piece.id].rotations[state.rotation];
    // The start values lie outside the box on opposite sides, so the first filled cell replaces
    // both.
    int minCol = BoxSize;
    int maxCol = -1;
    for (int i = 0; i < BoxSize; ++i) {
        for (int j = 0; j < BoxSize; ++j) {
            if (!boxCell(box[i], j)) {
                continue;
            }
            minCol = std::min(minCol, j);
            maxCol = std::max(maxCol, j);
            const int column = state.x + j;
            const int row = state.y + i;
            // There is no upper limit for the piece: a cell may be above the top row, but not
            // beside or below the well.
            if (column < WellLeftColumn || column > WellRightColumn || row > WellBottomRow) {
                return describe("piece %u cell (%d, %d) lies outside the well", state.piece.id, column, row);
            }
        }
    }
    // The stored bounds must match the current rotation; a turn that left them stale would show
    // here. A box whose filled cells lie in columns 1 and 2 needs 1..2.
    if (state.bounds.minCol != minCol || state.bounds.maxCol != maxCol) {
        return describe("bounds %d..%d but piece %u in rotation %llu spans columns %d..%d", state.bounds.minCol,
                        state.bounds.maxCol, state.piece.id, static_cast<unsigned long long>(state.rotation), minCol,
                        maxCol);
    }

    // Each removal of one to four rows scores 1, 3, 5 or 8: between one and two points a row.
    if (state.points < state.rows || state.points > 2 * state.rows) {
        return describe("points %u for %u removed rows", state.points, state.rows);
    }
    // The speed grows by 0.01 per removed row in single precision, so the rounding error grows too.
    const double expected = 2.0 + 0.01 * state.rows;
    // The tolerance widens with the rows: at 100 rows the speed should be 3.0, give or take
    // 0.00011.
    if (std::fabs(state.speed - expected) > 1e-5 + 1e-6 * state.rows) {
        return describe("speed %.7f but %u removed rows give %.7f", static_cast<double>(state.speed), state.rows,
                        expected);
    }
    // Written as a negated range so that NaN, for which every comparison is false, is reported
    // too.
    if (!(state.fallProgress >= 0 && state.fallProgress < 1)) {
        return describe("fallProgress %.7f outside [0, 1) between frames", static_cast<double>(state.fallProgress));
    }
    return {};
}

// Has to run before the update, as playGames does. For the check right after a start it is taken
// from the same state, so the comparisons with it hold trivially.
BricksBefore bricksBefore(const BricksState &state)
{
    BricksBefore before{state.points, {}, state.launched};
    for (std::size_t i = 0; i < BrickCount; ++i) {
        before.hitPoints[i] = state.bricks[i].hitPoints;
    }
    return before;
}

std::string bricksProblem(const BricksState &state, const BricksBefore &before, bool over)
{
    // The field's edges are tested as the game tests them, right edge plus width against 512 in
    // single precision: a paddle a float's rounding past 448 (448.00003) still ends at 512.
    const Rectangle &paddle = state.paddle.rect;
    // The negated form reports NaN as well. The y is compared exactly, since the paddle moves only
    // sideways.
    if (!(paddle.x >= 0 && paddle.x + paddle.width <= 512) || paddle.y != 496) {
        return describe("paddle at (%.5f, %.3f), outside 0..448 on y 496", static_cast<double>(paddle.x),
                        static_cast<double>(paddle.y));
    }
    // A ball lost in play leaves the paddle where it was; the aiming range holds from the next update.
    if (!before.launched && !(paddle.x >= 212 && paddle.x <= 268)) {
        return describe("paddle at x %.3f after an aiming update, outside 212..268", static_cast<double>(paddle.x));
    }
    const Rectangle &ball = state.ball.rect;
    // The update that ends the game may leave the ball outside the field, so that frame is exempt.
    if (!over && !(ball.x >= 0 && ball.x + ball.width <= 512 && ball.y >= 128 && ball.y + ball.height <= 512)) {
        return describe("ball at (%.5f, %.5f), outside the field", static_cast<double>(ball.x),
                        static_cast<double>(ball.y));
    }
    // Reads `launched` after the update, unlike the paddle's aiming check, so a ball lost in this
    // very frame must already be back at rest.
    if (!state.launched && (ball.x != 268 || ball.y != 487)) {
        return describe("ball at (%.3f, %.3f) while aiming, not resting above the paddle", static_cast<double>(ball.x),
                        static_cast<double>(ball.y));
    }
    // A game may end with lives left, when the wall is cleared, but may not go on with none.
    if (state.lives > 3 || (!over && state.lives == 0)) {
        return describe("%u lives%s", state.lives, over ? "" : " while the game goes on");
    }
    if (state.points < before.points) {
        return describe("points fell from %u to %u", before.points, state.points);
    }
    // Hit points may only stay or fall within a game. The soak's tally, run after this check,
    // subtracts the new value from the old and counts on that.
    for (std::size_t i = 0; i < BrickCount; ++i) {
        if (state.bricks[i].hitPoints > before.hitPoints[i]) {
            return describe("brick %zu rose from %u to %u hit points", i, before.hitPoints[i],
                            state.bricks[i].hitPoints);
        }
    }
    return {};
}

// `in.gameEnded` has to be filled in after the frame has run; the other inputs are known
// beforehand.
std::string shellStateProblem(ShellState from, ShellState to, const ShellInputs &in)
{
    const auto toValue = static_cast<unsigned>(to);
    if (toValue > 3) {
        return describe("shell state %u is none of the four", toValue);
    }
    // The next state by the shell's table; a click may or may not have been over a row.
    ShellState expected = from;
    bool clickMayStart = false;
    switch (from) {
    case ShellState::Menu:
        if (in.enter || in.space) {
            expected = ShellState::Playing;
        } else {
            // The inputs do not say where the mouse was, so after a click both staying in the menu
            // and going to Playing are accepted.
            clickMayStart = in.click;
        }
        break;
    case ShellState::Playing:
        // The order is the priority: an ended game wins over a pause, and a pause over Esc, so P
        // and Esc in one frame lead to Paused.
        if (in.gameEnded) {
            expected = ShellState::GameOver;
        } else if (in.p || !in.focused) {
            expected = ShellState::Paused;
        } else if (in.escape) {
            expected = ShellState::Menu;
        }
        break;
    case ShellState::GameOver:
        if (in.enter || in.space) {
            expected = ShellState::Menu;
        }
        break;
    // Focus plays no part here: losing or regaining it leaves the game paused.
    case ShellState::Paused:
        if (in.p || in.escape) {
            expected = ShellState::Playing;
        }
        break;
    }
    if (to == expected || (clickMayStart && to == ShellState::Playing)) {
        return {};
    }
    return describe("shell went from state %u to state %u, not %u (enter %d space %d esc %d p %d click %d "
                    "focused %d game ended %d)",
                    static_cast<unsigned>(from), toValue, static_cast<unsigned>(expected), in.enter, in.space,
                    in.escape, in.p, in.click, in.focused, in.gameEnded);
}

// The counts must be those of this frame alone, so the caller clears them before each one.
// `active` equal to GameCount means no game, and then every game's updates, draws and text
// requests must be zero.
std::string shellCallsProblem(ShellState from, ShellState to, std::size_t active,
                              std::span<const testsupport::SpyGame, GameCount> games)
{
    for (std::size_t i = 0; i < GameCount; ++i) {
        const testsupport::SpyCalls &calls = games[i].calls;
        const bool isActive = i == active;
        if (games[i].updatedAfterEnd) {
            return "a game was updated after it had ended";
        }
        // What counts is the state the frame began in: a frame that goes from Playing to Paused
        // still updates and draws once, while a menu frame that starts a game does neither.
        if (calls.updates != (from == ShellState::Playing && isActive ? 1 : 0) || calls.draws != calls.updates) {
            return "a game was updated or drawn outside its one Playing frame";
        }
        if (calls.helpTexts != (from == ShellState::Paused && isActive ? 1 : 0)) {
            return "a help text was asked for outside the pause screen";
        }
        if (calls.statusTexts != (from == ShellState::GameOver && isActive ? 1 : 0)) {
            return "a status text was asked for outside the game-over screen";
        }
        if (calls.inits != 0 && from != ShellState::Menu) {
            return "a game was started outside the menu";
        }
    }
    // The range test comes first because `active` may be GameCount, which would index past the
    // games.
    if (from == ShellState::Menu && to == ShellState::Playing &&
        (active >= GameCount || games[active].calls.inits == 0)) {
        return "the shell went to Playing without starting the active game";
    }
    return {};
}

std::string shellRecordProblem(const Shell &shell, ShellState from, const ShellInputs &in)
{
    if (shell.selectedRow >= GameCount) {
        return describe("the selected row %u is outside the menu", shell.selectedRow);
    }
    // Tested both ways: Esc in the menu must quit, and nothing else may. The soak replaces the
    // shell after a quit, so an old flag does not reach the next frame.
    if (shell.quit != (from == ShellState::Menu && in.escape)) {
        return in.escape ? "Esc in the menu did not quit" : "the shell quit without Esc in the menu";
    }
    return {};
}

std::string shellFrameProblem(ShellState from, const Shell &shell, const ShellInputs &in, std::size_t active,
                              std::span<const testsupport::SpyGame, GameCount> games)
{
    // Each later check runs only if the earlier ones found nothing, so the report names the state
    // change before its consequences.
    std::string problem = shellStateProblem(from, shell.state, in);
    if (problem.empty()) {
        problem = shellCallsProblem(from, shell.state, active, games);
    }
    if (problem.empty()) {
        problem = shellRecordProblem(shell, from, in);
    }
    return problem;
}
