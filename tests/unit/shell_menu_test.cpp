/*
 * Drives the shell's menu one frame at a time with simulated keys and mouse, then checks the
 * selection, the state, the games started and the lines drawn. A test sets its input through
 * `fake`, calls frame() so that the shell takes it, and reads `shell`, `blocks` and `startCount`
 * from the shared fixture. Whatever is set before one frame() counts as that frame's input, which
 * is how keys and clicks are made to coincide. Mouse positions are given in window pixels,
 * expected lines in canvas pixels.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "shell/game_module.h"
#include "shell/shell.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/spy_games.h"
#include "tests/support/spy_shell.h"

namespace
{

using testsupport::caseName;
using testsupport::drawnLines;
using testsupport::Line;
using testsupport::sameColour;
using testsupport::SpyNames;

// Rows in window pixels for the initial 768 x 816 window, where one canvas pixel is 1.5 wide.
constexpr float Scale = 1.5f;
// Window x 384, the middle of a canvas 768 / 1.5 = 512 pixels wide.
constexpr float WindowMiddleX = 256 * Scale;
// The top edge of a row's band: row 2 gives (128 + 64) * 1.5 = 288. The edge belongs to the row
// itself, not to the one above.
float rowWindowY(unsigned row)
{
    return (128 + 32 * static_cast<float>(row)) * Scale;
}

using Menu = testsupport::SpyShell;

// A selected row keeps its y and changes only in size, 5% larger, and in colour. Row 1 is at
// canvas y 160 either way.
Line rowLine(unsigned row, bool selected)
{
    return Line{SpyNames[row], 128 + 32 * static_cast<float>(row), selected ? 33.6f : 32.0f,
                selected ? DARKPURPLE : DARKGRAY};
}

const Line Hint{"[Arrows] Select [Enter] Start [ESC] Quit", 520, 16, RAYWHITE};

// ---- the screen

TEST_F(Menu, DrawsTheHeaderTheRowsWithTheSelectedOneHighlightedAndTheHint)
{
    for (unsigned selected = 0; selected < GameCount; ++selected) {
        shell.selectedRow = selected;
        // Drops the calls of the previous pass, which would otherwise be counted with this frame's
        // lines.
        fake::clearCalls();
        frame();

        const std::vector<Line> lines = drawnLines();
        // One title, two credit lines, four rows and the hint. The fixed indexes below rely on
        // this count, so a mismatch has to end the test here.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], (Line{"Vostrelin Game Collection", 32, 32, BLACK}));
        // The credit and licence lines: their wording is free, their place is not.
        for (std::size_t i : {1u, 2u}) {
            EXPECT_FALSE(lines[i].text.empty());
            EXPECT_EQ(lines[i].y, i == 1 ? 70.0f : 84.0f);
            EXPECT_EQ(lines[i].size, 16.0f);
            EXPECT_TRUE(sameColour(lines[i].colour, BLACK));
        }
        for (unsigned row = 0; row < GameCount; ++row) {
            EXPECT_EQ(lines[3 + row], rowLine(row, row == selected)) << "selected row " << selected;
        }
        EXPECT_EQ(lines[7], Hint);
    }
}

// ---- keys

struct KeysCase : testsupport::NamedCase {
    unsigned from;
    // All tapped before a single frame, so they are pressed together and not one after another.
    std::vector<int> keys;
    unsigned to;
};

class MenuKeys : public Menu, public testing::WithParamInterface<KeysCase>
{
};

TEST_P(MenuKeys, MoveTheSelectionWithWrapAround)
{
    const KeysCase &c = GetParam();
    shell.selectedRow = c.from;
    for (int key : c.keys) {
        fake::tap(key);
    }
    frame();
    EXPECT_EQ(shell.selectedRow, c.to);
    EXPECT_EQ(shell.state, ShellState::Menu);
    EXPECT_EQ(startCount, 0);
}

// Up and Down together cancel out whichever is handled first: from row 0 the selection goes to 3
// and back, or to 1 and back.
INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys,
                         testing::Values(KeysCase{"DownMovesOneRow", 1, {KEY_DOWN}, 2},
                                         KeysCase{"UpMovesOneRow", 2, {KEY_UP}, 1},
                                         KeysCase{"UpFromTheFirstRowWrapsToTheLast", 0, {KEY_UP}, 3},
                                         KeysCase{"DownFromTheLastRowWrapsToTheFirst", 3, {KEY_DOWN}, 0},
                                         KeysCase{"UpAndDownTogetherStay", 1, {KEY_UP, KEY_DOWN}, 1},
                                         KeysCase{"UpAndDownTogetherStayOnTheFirstRow", 0, {KEY_DOWN, KEY_UP}, 0}),
                         caseName<KeysCase>);

// Enter does not swallow Esc: the game is started and the state is Playing, yet the quit flag is
// set as well.
TEST_F(Menu, EnterAndEscInOneFrameStartTheGameThenQuit)
{
    shell.selectedRow = 1;
    fake::tap(KEY_ENTER);
    fake::tap(KEY_ESCAPE);
    frame();
    EXPECT_EQ(blocks[1].calls.inits, 1);
    EXPECT_EQ(shell.state, ShellState::Playing);
    EXPECT_TRUE(shell.quit);
}

// Quitting only sets a flag. The frame still draws all its lines and closes with EndDrawing as its
// last call.
TEST_F(Menu, EscAloneQuitsAfterTheMenuIsDrawn)
{
    fake::tap(KEY_ESCAPE);
    fake::clearCalls();
    frame();
    EXPECT_TRUE(shell.quit);
    EXPECT_EQ(startCount, 0);
    EXPECT_EQ(drawnLines().size(), 8u);
    EXPECT_EQ(fake::calls().back().kind, fake::Call::EndDrawing);
}

// Both starts happen, Enter's first: `startedAs` is 1 for row 0 and 2 for row 2. The later start
// decides the active game and the selected row.
TEST_F(Menu, EnterAndAClickInOneFrameStartBothAndTheClickedGameIsPlayed)
{
    shell.selectedRow = 0;
    fake::moveMouse(WindowMiddleX, rowWindowY(2));
    fake::tap(KEY_ENTER);
    fake::clickMouse();
    frame();
    EXPECT_EQ(blocks[0].startedAs, 1);
    EXPECT_EQ(blocks[2].startedAs, 2);
    EXPECT_EQ(startCount, 2);
    EXPECT_EQ(shell.activeGame, &games[2]);
    EXPECT_EQ(shell.selectedRow, 2u);
    EXPECT_EQ(shell.state, ShellState::Playing);
}

// ---- the pointer

struct PointerCase : testsupport::NamedCase {
    // A window wider than the canvas's shape gets side bars: at 1024 x 816 the scale stays 1.5 and
    // the canvas 768 wide, leaving (1024 - 768) / 2 = 128 on each side.
    int windowWidth;
    int windowHeight;
    float windowX;
    float windowY;
    int row; // the row under the pointer, -1 for none
};

class MenuPointer : public Menu, public testing::WithParamInterface<PointerCase>
{
  protected:
    static constexpr unsigned KeyboardRow = 2; // selected before the pointer moves; no case points at it

    // Movement and click arrive in the same frame, so a click has to find its row without an
    // earlier frame of hovering.
    void pointAndFrame(bool click)
    {
        const PointerCase &c = GetParam();
        fake::setWindowSize(c.windowWidth, c.windowHeight);
        shell.selectedRow = KeyboardRow;
        fake::moveMouse(c.windowX, c.windowY);
        if (click) {
            fake::clickMouse();
        }
        frame();
    }
};

TEST_P(MenuPointer, AClickStartsTheRowUnderThePointer)
{
    pointAndFrame(true);
    const int row = GetParam().row;
    // Handled before the cast below, since -1 as unsigned would index far outside `blocks` and
    // `games`.
    if (row < 0) {
        EXPECT_EQ(startCount, 0);
        EXPECT_EQ(shell.state, ShellState::Menu);
        EXPECT_EQ(shell.selectedRow, KeyboardRow);
        return;
    }
    const auto r = static_cast<unsigned>(row);
    EXPECT_EQ(startCount, 1);
    EXPECT_EQ(blocks[r].calls.inits, 1);
    EXPECT_EQ(shell.activeGame, &games[r]);
    EXPECT_EQ(shell.selectedRow, r);
    EXPECT_EQ(shell.state, ShellState::Playing);
}

// Hovering selects but starts nothing, and a pointer over no row leaves the keyboard's selection
// alone.
TEST_P(MenuPointer, MovingOverARowSelectsIt)
{
    pointAndFrame(false);
    const int row = GetParam().row;
    EXPECT_EQ(startCount, 0);
    EXPECT_EQ(shell.selectedRow, row < 0 ? KeyboardRow : static_cast<unsigned>(row));
}

// In the initial window a canvas pixel is 1.5 window pixels; row 0's band is canvas y 128 to 160,
// the 32 pixels its name is drawn in, and the last row's ends at 256.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuPointer,
    testing::Values(PointerCase{"TopOfTheFirstBand", 768, 816, WindowMiddleX, 128 * Scale, 0},
                    PointerCase{"JustAboveTheFirstBand", 768, 816, WindowMiddleX, 191, -1},
                    PointerCase{"LowerHalfOfTheFirstName", 768, 816, WindowMiddleX, 152 * Scale, 0},
                    PointerCase{"BottomEdgeBelongsToTheNextRow", 768, 816, WindowMiddleX, 160 * Scale, 1},
                    PointerCase{"BottomOfTheLastBand", 768, 816, WindowMiddleX, 383, 3},
                    PointerCase{"BelowTheLastBand", 768, 816, WindowMiddleX, 256 * Scale, -1},
                    PointerCase{"LastCanvasColumn", 768, 816, 767, 128 * Scale, 0},
                    PointerCase{"RightOfTheCanvas", 768, 816, 512 * Scale, 128 * Scale, -1},
                    PointerCase{"LeftOfTheCanvas", 768, 816, -1, 128 * Scale, -1},
                    // With bars of 128 window pixels, window x 131 is canvas x 2 and x 127 is in the bar.
                    PointerCase{"FirstColumnsOfALetterboxedCanvas", 1024, 816, 131, 128 * Scale, 0},
                    PointerCase{"InTheLeftBar", 1024, 816, 127, 128 * Scale, -1}),
    caseName<PointerCase>);

// The pointer selects only in a frame where its position has changed; otherwise the keys keep what
// they chose.
TEST_F(Menu, ARestingPointerDoesNotTakeTheSelectionBackFromTheKeys)
{
    fake::moveMouse(WindowMiddleX, rowWindowY(2));
    frame();
    EXPECT_EQ(shell.selectedRow, 2u);

    fake::tap(KEY_DOWN);
    frame();
    EXPECT_EQ(shell.selectedRow, 3u);
    // Two idle frames, in case the resting pointer took the selection back late.
    frame();
    frame();
    EXPECT_EQ(shell.selectedRow, 3u);

    fake::moveMouse(WindowMiddleX, rowWindowY(2) + 1); // a pixel further, still over row 2
    frame();
    EXPECT_EQ(shell.selectedRow, 2u);

    // A click needs no movement: the resting pointer's row starts.
    fake::tap(KEY_UP);
    frame();
    EXPECT_EQ(shell.selectedRow, 1u);
    // Row 1 is selected, but the pointer still rests over row 2, and that is the game started.
    fake::clickMouse();
    frame();
    EXPECT_EQ(blocks[2].calls.inits, 1);
    EXPECT_EQ(startCount, 1);
}

// Rows are drawn and tested for a click in one pass, which stops at the clicked row. With row 1
// clicked that leaves three header lines, row 0 and the hint: five lines, with the selected row 3
// not among them.
TEST_F(Menu, AClickEndsTheRowPassBeforeTheClickedRow)
{
    shell.selectedRow = 3;
    fake::moveMouse(WindowMiddleX, rowWindowY(1));
    fake::clickMouse();
    fake::clearCalls();
    frame();
    ASSERT_EQ(blocks[1].calls.inits, 1);

    const std::vector<Line> lines = drawnLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], rowLine(0, false));
    EXPECT_EQ(lines[4], Hint);
}

TEST_F(Menu, ThePointerMovingDuringAGameCountsAsMovedBackInTheMenu)
{
    fake::moveMouse(WindowMiddleX, rowWindowY(1));
    fake::clickMouse();
    frame();
    ASSERT_EQ(shell.state, ShellState::Playing);

    fake::moveMouse(WindowMiddleX, rowWindowY(3));
    frame();
    fake::tap(KEY_ESCAPE);
    // This frame still belongs to the game, which Esc leaves. The menu has not looked at the
    // pointer yet, so row 1 stays selected.
    frame();
    ASSERT_EQ(shell.state, ShellState::Menu);
    EXPECT_EQ(shell.selectedRow, 1u);

    // The last position the menu saw is over row 1; the pointer now rests over row 3.
    frame();
    EXPECT_EQ(shell.selectedRow, 3u);
    // The pointer's new position is now known to the menu, so Up can move from row 3 to 2 without
    // being overridden.
    frame();
    fake::tap(KEY_UP);
    frame();
    EXPECT_EQ(shell.selectedRow, 2u);
}

} // namespace
