/*
 * Checks what the tetromino game draws by reading back the raylib calls that the fake records. A
 * state is set up with chosen pieces, tetrominoDraw runs once, and the calls are compared by
 * position in the list, so the drawing order is part of the contract: background, well, settled
 * cells, falling piece, next piece, text. The last test turns recording off and checks instead
 * that playing and drawing allocate no memory.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "games/tetromino/tetromino.h"
#include "shell/canvas.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_raylib.h"

using namespace tetromino;

namespace
{

// The order must match pieceTable, because the values serve as indexes into it.
enum Piece : std::uint8_t { I, O, T, S, Z, J, L };

struct Cell {
    float x;
    float y;
    Color colour;
};

void expectCell(const fake::DrawCall &call, Cell want)
{
    EXPECT_EQ(call.kind, fake::Call::Rectangle);
    EXPECT_EQ(call.rect.x, want.x);
    EXPECT_EQ(call.rect.y, want.y);
    EXPECT_EQ(call.rect.width, 16.0f);
    EXPECT_EQ(call.rect.height, 16.0f);
    EXPECT_EQ(call.color.r, want.colour.r);
    EXPECT_EQ(call.color.g, want.colour.g);
    EXPECT_EQ(call.color.b, want.colour.b);
    EXPECT_EQ(call.color.a, want.colour.a);
}

// The seeded init supplies an empty well and the spawn position, then both pieces are replaced.
// The bounds belong to the falling piece's shape, so they are computed again after the swap.
TetrominoState waiting(Piece piece, Piece next)
{
    TetrominoState state{};
    tetrominoInitWithSeed(state, 1);
    state.piece = pieceTable[piece];
    state.nextPiece = pieceTable[next];
    computeBounds(state);
    return state;
}

TEST(TetrominoDraw, BeforeTheStart)
{
    const TetrominoState state = waiting(I, O);
    tetrominoDraw(state);
    const std::vector<fake::DrawCall> &calls = fake::calls();
    // Two backdrops, four cells for each of the two pieces and one text. The indexes used
    // afterwards rest on this count.
    ASSERT_EQ(calls.size(), 11u);

    EXPECT_EQ(calls[0].rect.x, 0.0f);
    EXPECT_EQ(calls[0].rect.y, 0.0f);
    EXPECT_EQ(calls[0].rect.width, 512.0f);
    EXPECT_EQ(calls[0].rect.height, 512.0f);
    EXPECT_EQ(calls[0].color.r, 80);
    EXPECT_EQ(calls[1].rect.x, 176.0f);
    EXPECT_EQ(calls[1].rect.y, 96.0f);
    // 160 by 288 is ten columns by eighteen rows of 16-pixel cells.
    EXPECT_EQ(calls[1].rect.width, 160.0f);
    EXPECT_EQ(calls[1].rect.height, 288.0f);
    EXPECT_EQ(calls[1].color.r, 245);

    // The flat I in its box at (240, 64): one row of cells at y 96, x 240 to 303.
    for (int j = 0; j < 4; ++j) {
        expectCell(calls[2 + j], {240.0f + 16.0f * j, 96.0f, PURPLE});
    }
    // The O as the next piece, box at (240, 16).
    expectCell(calls[6], {256, 48, DARKPURPLE});
    // The O fills columns 1 and 2 and rows 2 and 3 of its box: 240 + 16 = 256 across, 16 + 32 = 48
    // down.
    expectCell(calls[7], {272, 48, DARKPURPLE});
    expectCell(calls[8], {256, 64, DARKPURPLE});
    expectCell(calls[9], {272, 64, DARKPURPLE});

    EXPECT_EQ(calls[10].kind, fake::Call::Text);
    EXPECT_EQ(calls[10].text, "Press [Space] to start!");
    EXPECT_EQ(calls[10].from.y, 513.0f);
    EXPECT_EQ(calls[10].size, 16.0f);
    EXPECT_EQ(calls[10].color.r, 245);
}

// The next piece has to stay within four columns and the two cell rows from y 48 to 80. The
// falling pieces used here start at y 96, which leaves a free row between them.
TEST(TetrominoDraw, EveryNextPieceStaysAboveTheFallingOne)
{
    for (int id = 0; id < PieceCount; ++id) {
        // Calls pile up from one pass to the next, so without this the count of ten rectangles
        // would fail on the second piece.
        fake::clearCalls();
        const TetrominoState state = waiting(id == I ? O : I, static_cast<Piece>(id));
        tetrominoDraw(state);
        const std::vector<fake::DrawCall> rects = fake::callsOf(fake::Call::Rectangle);
        ASSERT_EQ(rects.size(), 2u + 4u + 4u);
        for (std::size_t n = 6; n < rects.size(); ++n) {
            EXPECT_GE(rects[n].rect.y, 48.0f) << "piece " << id;
            EXPECT_LE(rects[n].rect.y + rects[n].rect.height, 80.0f) << "piece " << id;
            EXPECT_GE(rects[n].rect.x, 240.0f) << "piece " << id;
            EXPECT_LE(rects[n].rect.x + rects[n].rect.width, 304.0f) << "piece " << id;
        }
    }
}

TEST(TetrominoDraw, WellCellsThenTheFallingPieceWhereItIs)
{
    TetrominoState state = waiting(T, I);
    state.started = true;
    state.well[0] = 0x001;
    // Bit k is column k: 0x201 sets columns 0 and 9, drawn at x 176 and 176 + 9 * 16 = 320. Row 17
    // lies at y 96 + 17 * 16 = 368.
    state.well[17] = 0x201;
    state.rotation = 1; // .X.. / XX.. / .X..
    // Positions count in cells of the canvas, so the box starts at (192, 160). The shape's first
    // filled row is box row 1, hence y 176.
    state.x = 12;
    state.y = 10;
    tetrominoDraw(state);
    const std::vector<fake::DrawCall> rects = fake::callsOf(fake::Call::Rectangle);
    // Backdrops, three settled cells, the falling piece and the next piece, which is still drawn
    // after the start.
    ASSERT_EQ(rects.size(), 2u + 3u + 4u + 4u);
    expectCell(rects[2], {176, 96, DARKPURPLE});
    expectCell(rects[3], {176, 368, DARKPURPLE});
    expectCell(rects[4], {320, 368, DARKPURPLE});
    expectCell(rects[5], {208, 176, PURPLE});
    expectCell(rects[6], {192, 192, PURPLE});
    expectCell(rects[7], {208, 192, PURPLE});
    expectCell(rects[8], {208, 208, PURPLE});
}

TEST(TetrominoDraw, TextsKeepTheirRunsOfThreeSpacesAndLineBreaks)
{
    // Comes before the measuring further on, which reads uiFont. The expected x centres the text:
    // half of what its width leaves free of 512.
    buildUiFont();
    TetrominoState state = waiting(I, O);
    state.started = true;
    // Shown with one decimal, so 9.87 has to round up to 9.9.
    state.time = 9.87f;
    state.points = 9;
    state.rows = 6;

    tetrominoDraw(state);
    const std::vector<fake::DrawCall> texts = fake::callsOf(fake::Call::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Time: 9.9   Points: 9   Rows: 6");
    EXPECT_EQ(texts[0].from.y, 513.0f);
    EXPECT_EQ(texts[0].size, 16.0f);
    const float width = MeasureTextEx(uiFont, texts[0].text.c_str(), 16, 0).x;
    EXPECT_FLOAT_EQ(texts[0].from.x, (512 - width) * 0.5f);

    EXPECT_STREQ(tetrominoStatusText(state), "Time: 9.9   Points: 9   Rows: 6");
    EXPECT_STREQ(tetrominoHelpText(state),
                 "Time: 9.9   Points: 9   Rows: 6\n[A] / [D]: Turn\n[Arrows]: Move\n[Space]: Drop");
    unloadUiFont();
}

TEST(TetrominoDraw, FramesAllocateNothing)
{
    TetrominoState state{};
    tetrominoInitWithSeed(state, 1);
    // Storing the draw calls could allocate by itself and spoil the count.
    fake::setRecording(false);
    fake::setFrameTime(1.0f / 30);
    const auto before = testsupport::allocationCount();
    // 600 frames of 1/30 s make 20 s of play. The first Space starts the game and later ones drop
    // pieces, with moves and turns in between.
    for (int i = 0; i < 600; ++i) {
        if (i % 40 == 0) {
            fake::tap(KEY_SPACE);
        }
        if (i % 7 == 0) {
            fake::tap(i % 14 == 0 ? KEY_LEFT : KEY_D);
        }
        if (tetrominoUpdate(state)) {
            // Starting over when a game ends keeps the loop playing and brings the init under the
            // same allocation check.
            tetrominoInitWithSeed(state, static_cast<std::uint64_t>(i));
        }
        tetrominoDraw(state);
        tetrominoHelpText(state);
        tetrominoStatusText(state);
        fake::endFrame();
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

} // namespace
