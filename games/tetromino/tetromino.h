// "Tetromino Drop": seven pieces fall into a 10 x 18 well; full rows are removed and score.
#pragma once

#include <array>
#include <cstdint>

#include "raylib.h"
#include "shell/random.h"

// The game's own types and constants; the state record and the module functions, which the game
// table names, are global.
namespace tetromino
{
// Positions are canvas cells of 16 x 16 pixels. The well occupies canvas columns 11 to 20 and
// rows 6 to 23; a piece may have cells in the rows above it, but nothing is stored there.
inline constexpr int CellSize = 16;
inline constexpr int WellColumns = 10;
inline constexpr int WellRows = 18;
inline constexpr int WellLeftColumn = 11;
inline constexpr int WellRightColumn = WellLeftColumn + WellColumns - 1;
inline constexpr int WellTopRow = 6;
inline constexpr int WellBottomRow = WellTopRow + WellRows - 1;
inline constexpr std::uint16_t FullRow = (1u << WellColumns) - 1;

inline constexpr int PieceCount = 7;
inline constexpr int RotationCount = 4;
inline constexpr int BoxSize = 4;

// Where a piece comes in: its box at canvas column 15, row 4, over well columns 4 to 7; every
// piece's first rotation fills box rows 2 and 3 only, which lie on well rows 0 and 1.
inline constexpr std::int16_t SpawnColumn = 15;
inline constexpr std::int16_t SpawnRow = 4;
// The preview of the next piece: its box from canvas cell (15, 1), three cells above the spawn
// box, so that the two never overlap.
inline constexpr int NextBoxColumn = 15;
inline constexpr int NextBoxRow = 1;

// One well row per mask, top row first; bit k is well column k, counted from the left.
using Well = std::array<std::uint16_t, WellRows>;

// A 4 x 4 box as one byte per row, top row first; bit 3 is the leftmost column, bit 0 the rightmost.
using PieceBox = std::array<std::uint8_t, BoxSize>;

// The pieces are kept in the collection's own data format, and must stay as they are: a piece is
// its id byte and then its four rotations of four row bytes, 17 bytes with nothing between them,
// and the table is the seven pieces in id order, 119 bytes, which the asserts below hold. The rules
// read the row bytes as they stand (the low four bits, box column 0 in bit 3); a table packed,
// padded or ordered otherwise would no longer be the collection's.
struct PieceShape {
    std::uint8_t id;
    // Rotation r + 1 is rotation r turned a quarter clockwise.
    std::array<PieceBox, RotationCount> rotations;
};

inline constexpr std::array<PieceShape, PieceCount> pieceTable{{
    {0, {{{0x00, 0x00, 0x0F, 0x00}, {0x04, 0x04, 0x04, 0x04}, {0x00, 0x00, 0x0F, 0x00}, {0x04, 0x04, 0x04, 0x04}}}},
    {1, {{{0x00, 0x00, 0x06, 0x06}, {0x00, 0x00, 0x06, 0x06}, {0x00, 0x00, 0x06, 0x06}, {0x00, 0x00, 0x06, 0x06}}}},
    {2, {{{0x00, 0x00, 0x0E, 0x04}, {0x00, 0x04, 0x0C, 0x04}, {0x00, 0x04, 0x0E, 0x00}, {0x00, 0x04, 0x06, 0x04}}}},
    {3, {{{0x00, 0x00, 0x06, 0x0C}, {0x00, 0x08, 0x0C, 0x04}, {0x00, 0x00, 0x06, 0x0C}, {0x00, 0x08, 0x0C, 0x04}}}},
    {4, {{{0x00, 0x00, 0x0C, 0x06}, {0x00, 0x04, 0x0C, 0x08}, {0x00, 0x00, 0x0C, 0x06}, {0x00, 0x04, 0x0C, 0x08}}}},
    {5, {{{0x00, 0x00, 0x0E, 0x02}, {0x00, 0x04, 0x04, 0x0C}, {0x00, 0x08, 0x0E, 0x00}, {0x00, 0x06, 0x04, 0x04}}}},
    {6, {{{0x00, 0x00, 0x0E, 0x08}, {0x00, 0x0C, 0x04, 0x04}, {0x00, 0x02, 0x0E, 0x00}, {0x00, 0x04, 0x04, 0x06}}}},
}};

static_assert(sizeof(PieceShape) == 17);
static_assert(sizeof(pieceTable) == 119);

// The leftmost and rightmost filled box columns of one rotation.
struct PieceBounds {
    std::int16_t minCol;
    std::int16_t maxCol;
};
} // namespace tetromino

struct TetrominoState {
    // 0 to 3, in 64 bits as the collection's own format has it, to be kept so. A left turn from 0
    // wraps the unsigned rotation - 1 round to 2^64 - 1, whose remainder by 4 is 3 (a field narrower
    // than int would be promoted to int and give -1).
    std::uint64_t rotation;
    std::int16_t x;                // canvas column of the box's left edge
    std::int16_t y;                // canvas row of the box's top edge
    tetromino::PieceBounds bounds; // of `rotation` of `piece`
    tetromino::PieceShape piece;
    RandomSource random;
    std::uint32_t points;
    std::uint32_t rows; // removed so far
    float time;         // seconds of play since the start key
    float fallProgress; // rows of gravity towards the next one-row fall, below 1 between frames
    float speed;        // gravity in rows per second
    float repeatTimer;  // seconds an arrow has been held since the last move it caused
    tetromino::Well well;
    bool started; // false until Space begins the game
    tetromino::PieceShape nextPiece;
};

// Module functions: tetrominoInit seeds the game's generator from the wall clock;
// tetrominoInitWithSeed is the same with the clock's reading given, so that the same seed brings
// the same pieces.
void tetrominoInit(TetrominoState &state);
void tetrominoInitWithSeed(TetrominoState &state, std::uint64_t seedValue);
bool tetrominoUpdate(TetrominoState &state);
void tetrominoDraw(const TetrominoState &state);
const char *tetrominoHelpText(const TetrominoState &state);
const char *tetrominoStatusText(const TetrominoState &state);

namespace tetromino
{
// The well: every operation reads the falling piece from the state.
void computeBounds(TetrominoState &state);
// The one-column push that brings the piece back inside the side walls: +1, -1 or 0.
std::int16_t sideOverflow(const TetrominoState &state);
// Floor, side walls and filled cells; rows of the piece above the well are not tested.
bool collides(const TetrominoState &state, const Well &well);
bool shiftBlocked(TetrominoState &state, std::int16_t dx, const Well &well);
bool fallBlocked(TetrominoState &state, const Well &well);
void lockPiece(TetrominoState &state);
void clearFullRows(TetrominoState &state);

// The next piece (before the start key, a random one) comes in at the top of the well, and a next
// piece other than it is drawn.
void spawnPiece(TetrominoState &state);
} // namespace tetromino
