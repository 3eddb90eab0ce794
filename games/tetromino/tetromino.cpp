#include "games/tetromino/tetromino.h"

#include <algorithm>

#include "raylib.h"
#include "shell/canvas.h"
#include "shell/input.h"
#include "shell/random.h"

using namespace tetromino;

namespace
{
constexpr float StartSpeed = 2.0f; // rows per second
// A hundred removed rows add one row per second, taking the speed from 2 to 3.
constexpr float SpeedGainPerRow = 0.01f;
constexpr float SoftDropFactor = 4.0f;
constexpr float RepeatPeriod = 0.25f; // seconds an arrow is held before it moves again
constexpr std::uint8_t RowBits = 0x0F;
// Indexed by the number of rows one lock removes, 0 to 4; four at once pay 8, twice the rate of
// four singles.
constexpr std::array<std::uint32_t, 5> PointsForRows{0, 1, 3, 5, 8};

constexpr int WellPixelLeft = WellLeftColumn * CellSize;
constexpr int WellPixelTop = WellTopRow * CellSize;
constexpr float NextPieceX = NextBoxColumn * CellSize;
constexpr float NextPieceY = NextBoxRow * CellSize;

constexpr const char *StatusFormat = "Time: %.1f   Points: %i   Rows: %i";
constexpr const char *HelpFormat = "Time: %.1f   Points: %i   Rows: %i\n[A] / [D]: Turn\n[Arrows]: Move\n[Space]: Drop";
constexpr const char *StartPrompt = "Press [Space] to start!";

// The reference points into state.piece, so spawnPiece changes what it shows. The rotation must be
// 0 to 3, as the index is not checked.
const PieceBox &currentBox(const TetrominoState &state)
{
    return state.piece.rotations[state.rotation];
}

bool cellSet(std::uint8_t rowByte, int column)
{
    // Column 0 is bit 3: for 0x0C, columns 0 and 1 are set and columns 2 and 3 are not.
    return (rowByte >> (BoxSize - 1 - column) & 1u) != 0;
}

// The number of the highest and of the lowest set bit of a non-zero row.
int highestBit(std::uint8_t rowByte)
{
    // Callers mask with RowBits and skip empty rows first; a zero would take the shift count below
    // 0.
    int bit = BoxSize - 1;
    while ((rowByte >> bit & 1u) == 0) {
        --bit;
    }
    return bit;
}

int lowestBit(std::uint8_t rowByte)
{
    int bit = 0;
    while ((rowByte >> bit & 1u) == 0) {
        ++bit;
    }
    return bit;
}

std::uint16_t wellBit(int canvasColumn)
{
    // Canvas column 11 gives bit 0 and column 20 gives bit 9, the reverse of a box row's bit
    // order. Callers check the column first, since one left of the well would be a negative shift.
    return static_cast<std::uint16_t>(1u << (canvasColumn - WellLeftColumn));
}

// The one walk over a piece's box rows: `visit(i, bits)` is called with each row that has a cell,
// top first, its index in the box and its low four bits, until it returns true; whether one did.
template <typename Visit> bool anyFilledRow(const PieceBox &box, Visit visit)
{
    for (int i = 0; i < BoxSize; ++i) {
        const auto bits = static_cast<std::uint8_t>(box[i] & RowBits);
        if (bits != 0 && visit(i, bits)) {
            return true;
        }
    }
    return false;
}

// The cells of a box row whose box stands at canvas column `x`: the well bits of those within the
// side walls, and whether any lies outside them.
struct RowCells {
    std::uint16_t inWell;
    bool outsideWalls;
};

RowCells rowCells(std::uint8_t bits, int x)
{
    RowCells cells{0, false};
    for (int j = 0; j < BoxSize; ++j) {
        if (!cellSet(bits, j)) {
            continue;
        }
        const int cx = x + j;
        if (cx < WellLeftColumn || cx > WellRightColumn) {
            cells.outsideWalls = true;
        } else {
            cells.inWell |= wellBit(cx);
        }
    }
    return cells;
}

void moveUnlessBlocked(TetrominoState &state, std::int16_t dx)
{
    if (!shiftBlocked(state, dx, state.well)) {
        state.x = static_cast<std::int16_t>(state.x + dx);
    }
}

// A turn is tried in place and after a single push back inside the side walls, nothing more.
bool turn(TetrominoState &state)
{
    std::uint64_t rotation = 0;
    if (input::pressed(KEY_A)) {
        // This relies on RotationCount being a power of two: 2^64 - 1 leaves 3 when divided by 4,
        // but with 6 rotations it would leave 3 instead of 5.
        rotation = (state.rotation - 1) % RotationCount; // unsigned wrap-around still lands on 3
    } else if (input::pressed(KEY_D)) {
        rotation = (state.rotation + 1) % RotationCount;
    } else {
        return false;
    }
    const std::uint64_t oldRotation = state.rotation;
    const std::int16_t oldX = state.x;
    const PieceBounds oldBounds = state.bounds;
    state.rotation = rotation;
    computeBounds(state);
    // An upright bar in column 11 has x = 10; laid flat it is pushed to x = 11 and fits. In column
    // 20 it has x = 19, and the push to 18 still leaves a cell in column 21, so the turn is
    // undone.
    state.x = static_cast<std::int16_t>(state.x + sideOverflow(state));
    if (collides(state, state.well)) {
        state.rotation = oldRotation;
        state.x = oldX;
        state.bounds = oldBounds;
    }
    // True means that a turn key was pressed, even if the turn was undone; the caller then skips
    // singleMove for this frame.
    return true;
}

// Handles the frame in which an arrow goes down. Clearing the timer makes a full RepeatPeriod pass
// before heldMove adds a step, and two arrows pressed together cancel out.
void singleMove(TetrominoState &state)
{
    const bool left = input::pressed(KEY_LEFT);
    const bool right = input::pressed(KEY_RIGHT);
    if (left && right) {
        state.repeatTimer = 0;
    } else if (left) {
        moveUnlessBlocked(state, -1);
        state.repeatTimer = 0;
    } else if (right) {
        moveUnlessBlocked(state, +1);
        state.repeatTimer = 0;
    }
}

void repeatMove(TetrominoState &state, float dt, std::int16_t dx)
{
    state.repeatTimer += dt;
    if (state.repeatTimer > RepeatPeriod) {
        moveUnlessBlocked(state, dx);
        // The excess is dropped, not carried over: with frames of 0.1 s the piece moves on the
        // third, at 0.3 s, and counting restarts from 0. A blocked move restarts it too.
        state.repeatTimer = 0;
    }
}

void heldMove(TetrominoState &state, float dt)
{
    const bool left = input::down(KEY_LEFT);
    const bool right = input::down(KEY_RIGHT);
    if (left && right) {
        state.repeatTimer = 0;
    } else if (left) {
        repeatMove(state, dt, -1);
    } else if (right) {
        repeatMove(state, dt, +1);
    }
}

// The frame that locks never reports the end; the next one that locks nothing does.
bool lock(TetrominoState &state)
{
    // The new piece starts with a whole row of gravity ahead of it. lockPiece must run before
    // spawnPiece, which overwrites the piece and its position.
    state.fallProgress = 0;
    lockPiece(state);
    clearFullRows(state);
    spawnPiece(state);
    return false;
}

// One rotation of a piece, its box's top left corner at (px, py) in canvas pixels.
void drawPiece(const PieceShape &shape, std::uint64_t rotation, float px, float py, Color colour)
{
    anyFilledRow(shape.rotations[rotation], [&](int i, std::uint8_t bits) {
        for (int j = 0; j < BoxSize; ++j) {
            if (cellSet(bits, j)) {
                DrawRectangleRec(Rectangle{px + static_cast<float>(CellSize * j), py + static_cast<float>(CellSize * i),
                                           CellSize, CellSize},
                                 colour);
            }
        }
        return false;
    });
}
} // namespace

namespace tetromino
{
void computeBounds(TetrominoState &state)
{
    std::int16_t minCol = BoxSize;
    std::int16_t maxCol = -1;
    anyFilledRow(currentBox(state), [&](int /*i*/, std::uint8_t bits) {
        const auto leftmost = static_cast<std::int16_t>(BoxSize - 1 - highestBit(bits));
        const auto rightmost = static_cast<std::int16_t>(BoxSize - 1 - lowestBit(bits));
        minCol = std::min(minCol, leftmost);
        maxCol = std::max(maxCol, rightmost);
        return false;
    });
    state.bounds = PieceBounds{minCol, maxCol};
}

// Gives a direction, not a distance: a piece two columns outside still gets 1 or -1, so callers
// must test again after the push.
std::int16_t sideOverflow(const TetrominoState &state)
{
    if (state.x + state.bounds.minCol < WellLeftColumn) {
        return +1;
    }
    if (state.x + state.bounds.maxCol > WellRightColumn) {
        return -1;
    }
    return 0;
}

bool collides(const TetrominoState &state, const Well &well)
{
    return anyFilledRow(currentBox(state), [&](int i, std::uint8_t bits) {
        const int cy = state.y + i;
        if (cy > WellBottomRow) {
            return true;
        }
        if (cy < WellTopRow) {
            return false; // above the well nothing is tested, not even the side walls
        }
        const RowCells cells = rowCells(bits, state.x);
        return cells.outsideWalls || (cells.inWell & well[cy - WellTopRow]) != 0;
    });
}

// Tries the move on the state itself and restores x before returning. The walls are asked first
// because collides ignores cells above the well.
bool shiftBlocked(TetrominoState &state, std::int16_t dx, const Well &well)
{
    const std::int16_t x = state.x;
    state.x = static_cast<std::int16_t>(state.x + dx);
    bool blocked = true;
    if (sideOverflow(state) == 0) {
        blocked = collides(state, well);
    }
    state.x = x;
    return blocked;
}

// Tries one row down and restores y. The column does not change, so the side walls need no
// separate test.
bool fallBlocked(TetrominoState &state, const Well &well)
{
    const std::int16_t y = state.y;
    ++state.y;
    const bool blocked = collides(state, well);
    state.y = y;
    return blocked;
}

void lockPiece(TetrominoState &state)
{
    anyFilledRow(currentBox(state), [&](int i, std::uint8_t bits) {
        const int cy = state.y + i;
        // Cells above the well, or outside its walls, are lost.
        if (cy >= WellTopRow && cy <= WellBottomRow) {
            state.well[cy - WellTopRow] |= rowCells(bits, state.x).inWell;
        }
        return false;
    });
}

// Compacts the well in place from the bottom up. The write index never falls behind the read
// index, so no unread row is overwritten. With rows 16 and 17 full, row 15 moves to 17, row 0
// moves to 2, and the loop below empties rows 1 and 0.
void clearFullRows(TetrominoState &state)
{
    std::uint32_t count = 0;
    int write = WellRows - 1;
    for (int read = WellRows - 1; read >= 0; --read) {
        if (state.well[read] == FullRow) {
            ++count;
            ++state.rows;
            continue;
        }
        state.well[write] = state.well[read];
        --write;
    }
    for (; write >= 0; --write) {
        state.well[write] = 0;
    }
    if (count == 0) {
        return;
    }
    // A piece spans at most four rows and earlier full rows are already gone.
    state.points += PointsForRows[count];
    state.speed += static_cast<float>(count) * SpeedGainPerRow;
}

void spawnPiece(TetrominoState &state)
{
    if (state.started) {
        state.piece = state.nextPiece;
    } else {
        state.piece = pieceTable[randomRange(state.random, 0, PieceCount)];
    }
    state.x = SpawnColumn;
    state.y = SpawnRow;
    state.rotation = 0;
    computeBounds(state);
    std::uint64_t k = 0;
    do {
        k = randomRange(state.random, 0, PieceCount);
    } while ((pieceTable[k].id & 7u) == (state.piece.id & 7u));
    state.nextPiece = pieceTable[k];
}
} // namespace tetromino

void tetrominoInit(TetrominoState &state)
{
    tetrominoInitWithSeed(state, clockSeed());
}

void tetrominoInitWithSeed(TetrominoState &state, std::uint64_t seedValue)
{
    state.points = 0;
    state.rows = 0;
    state.time = 0;
    state.fallProgress = 0;
    state.repeatTimer = 0;
    state.well.fill(0);
    // The flag must be false and the generator seeded before spawnPiece runs, or it would take the
    // nextPiece left from an earlier game. spawnPiece then fills in the piece, its position and
    // its bounds.
    state.started = false;
    state.speed = StartSpeed;
    seed(state.random, seedValue);
    spawnPiece(state);
}

// Returns true once the game is over. Until Space starts it, neither the clock nor gravity
// advances.
bool tetrominoUpdate(TetrominoState &state)
{
    const float dt = GetFrameTime();
    if (!state.started) {
        // The Space that starts the game does not also drop the piece.
        if (input::pressed(KEY_SPACE)) {
            state.started = true;
        }
        return false;
    }
    state.time += dt;

    if (!turn(state)) {
        singleMove(state);
    }
    const float gravity = input::down(KEY_DOWN) ? state.speed * SoftDropFactor : state.speed;
    heldMove(state, dt);

    if (input::pressed(KEY_SPACE)) {
        // The floor ends this loop at the latest: a flat bar spawned at y = 4 in an empty well
        // stops at y = 21, with its cells in row 23.
        while (!fallBlocked(state, state.well)) {
            ++state.y;
        }
        return lock(state);
    }

    // A resting piece locks only when its next fall is due, so it can still be moved until then.
    state.fallProgress = state.fallProgress + dt * gravity;
    // A long frame may fall several rows, each tested on its own, so the piece cannot pass through
    // filled cells. At speed 2, a frame of 0.6 s gives 1.2 rows: one fall, with 0.2 kept.
    while (state.fallProgress >= 1.0f) {
        if (fallBlocked(state, state.well)) {
            return lock(state);
        }
        ++state.y;
        state.fallProgress -= 1.0f;
    }
    // Removing even one row empties row 0, so the game ends only after a lock that leaves cells
    // there and clears nothing.
    return state.well[0] != 0;
}

void tetrominoDraw(const TetrominoState &state)
{
    DrawRectangle(0, 0, PlayAreaSize, PlayAreaSize, DARKGRAY);
    DrawRectangle(WellPixelLeft, WellPixelTop, WellColumns * CellSize, WellRows * CellSize, RAYWHITE);
    for (int r = 0; r < WellRows; ++r) {
        if (state.well[r] == 0) {
            continue;
        }
        for (int k = 0; k < WellColumns; ++k) {
            if ((state.well[r] >> k & 1u) != 0) {
                DrawRectangle(WellPixelLeft + CellSize * k, WellPixelTop + CellSize * r, CellSize, CellSize,
                              DARKPURPLE);
            }
        }
    }
    const auto px = static_cast<std::int16_t>(CellSize * state.x);
    const auto py = static_cast<std::int16_t>(CellSize * state.y);
    // Drawn after the locked cells and so on top of them; cells above the well appear on the grey
    // area.
    drawPiece(state.piece, state.rotation, static_cast<float>(px), static_cast<float>(py), PURPLE);
    drawPiece(state.nextPiece, 0, NextPieceX, NextPieceY, DARKPURPLE);
    const char *line = state.started ? tetrominoStatusText(state) : StartPrompt;
    drawCentredText(line, StatusLineY, StatusLineSize, RAYWHITE);
}

const char *tetrominoHelpText(const TetrominoState &state)
{
    // TextFormat returns a buffer owned by raylib that later calls reuse, so the text must be used
    // soon and not freed.
    return TextFormat(HelpFormat, static_cast<double>(state.time), static_cast<int>(state.points),
                      static_cast<int>(state.rows));
}

const char *tetrominoStatusText(const TetrominoState &state)
{
    return TextFormat(StatusFormat, static_cast<double>(state.time), static_cast<int>(state.points),
                      static_cast<int>(state.rows));
}
