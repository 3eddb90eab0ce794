// Tetromino Drop in a real window: the well before the start, moving and turning the falling piece,
// the hard drop, the help text on the pause screen, and stacking pieces up to the game-over screen.
#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

const Rgb FallingColour = tinted(200, 122, 255);
const Rgb LockedColour = tinted(112, 31, 126);

// The well, in canvas cells, and its edges in canvas pixels.
const int WellLeft = layout::WellLeftColumn;
const int WellTop = layout::WellTopRow;
const int WellColumns = layout::WellColumns;
const int WellRows = layout::WellRows;
const auto WellLeftX = static_cast<float>(WellLeft * layout::CellSize);
const auto WellRightX = static_cast<float>((WellLeft + WellColumns) * layout::CellSize);
const auto WellTopY = static_cast<float>(WellTop * layout::CellSize);
const auto WellBottomY = static_cast<float>((WellTop + WellRows) * layout::CellSize);

Cells fallingPiece(const Screenshot &shot)
{
    return cellsShowing(shot, FallingColour);
}

Cells lockedCells(const Screenshot &shot)
{
    return cellsShowing(shot, LockedColour, WellLeft, WellTop, WellColumns, WellRows);
}

// The preview of the next piece, in its box.
Cells nextPiece(const Screenshot &shot)
{
    return cellsShowing(shot, LockedColour, layout::NextBoxColumn, layout::NextBoxRow, layout::PieceBoxSize,
                        layout::PieceBoxSize);
}

int leftmostColumn(const Cells &cells)
{
    int left = layout::PlayAreaSize;
    for (const auto &cell : cells) {
        left = std::min(left, cell.first);
    }
    return left;
}

// The cells moved so that the piece's top-left corner is at (0, 0): its form, wherever it stands.
Cells form(const Cells &cells)
{
    int top = layout::PlayAreaSize;
    for (const auto &cell : cells) {
        top = std::min(top, cell.second);
    }
    const int left = leftmostColumn(cells);
    Cells moved;
    for (const auto &cell : cells) {
        moved.emplace_back(cell.first - left, cell.second - top);
    }
    std::sort(moved.begin(), moved.end());
    return moved;
}

// Width and height of the cells' bounding box.
std::pair<int, int> extent(const Cells &cells)
{
    int right = 0;
    int bottom = 0;
    for (const auto &[column, row] : form(cells)) {
        right = std::max(right, column);
        bottom = std::max(bottom, row);
    }
    return {right + 1, bottom + 1};
}

// The piece after a quarter turn: its bounding box is turned too, which a piece that only falls or
// moves sideways never shows.
bool turnedFrom(const Cells &now, const Cells &before)
{
    const auto [width, height] = extent(before);
    return now.size() == 4 && extent(now) == std::make_pair(height, width);
}

bool isSquare(const Cells &piece)
{
    return form(piece) == Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
}

// A line of light text on the pause screen: its first and last canvas row and its left edge.
struct TextRow {
    int top;
    int bottom;
    int left;
};

// The lines of light text between canvas rows y0 and y1, found as runs of rows with text pixels.
std::vector<TextRow> textRows(const Screenshot &shot, int y0, int y1)
{
    const CanvasView view(shot);
    const Rgb light = tinted(245, 245, 245);
    std::vector<TextRow> rows;
    bool inRow = false;
    for (int y = y0; y < y1; ++y) {
        int left = -1;
        for (int x = 0; x < layout::CanvasWidth && left < 0; ++x) {
            if (near(view.at(static_cast<float>(x), static_cast<float>(y)), light, 60)) {
                left = x;
            }
        }
        if (left < 0) {
            inRow = false;
            continue;
        }
        if (!inRow) {
            rows.push_back(TextRow{y, y, left});
            inRow = true;
        }
        rows.back().bottom = y;
        rows.back().left = std::min(rows.back().left, left);
    }
    return rows;
}

class Tetromino : public GameTest
{
  protected:
    Tetromino() : GameTest(1, showsWell) {}

    void start()
    {
        const std::vector<bool> prompt = statusLine(waiting);
        program.tap("space");
        ASSERT_TRUE(program.waitFor([&](const Screenshot &s) { return statusLine(s) != prompt; }))
            << "Space did not start the game";
    }

    // Hard drop: the next piece comes in at once, so the preview shows a new piece (the same
    // piece never comes twice in a row). Returns the first picture after the drop.
    Screenshot hardDrop()
    {
        const Cells before = nextPiece(program.screenshot());
        program.tap("space");
        Screenshot after;
        EXPECT_TRUE(program.waitFor(
            [&](const Screenshot &s) {
                return showsGameOverScreen(s) || (nextPiece(s).size() == 4 && nextPiece(s) != before);
            },
            5s, &after))
            << "the hard drop did not bring in the next piece";
        return after;
    }

    // The falling piece with all four cells drawn.
    Cells steadyPiece()
    {
        Screenshot shot;
        EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return fallingPiece(s).size() == 4; }, 5s, &shot));
        return fallingPiece(shot);
    }

    const Screenshot &waiting = opening; // before Space
};

TEST_F(Tetromino, WaitsForSpaceWithTheFirstPieceAtTheTopOfAnEmptyWell)
{
    EXPECT_TRUE(lockedCells(waiting).empty());
    const Cells piece = fallingPiece(waiting);
    ASSERT_EQ(piece.size(), 4U);
    for (const auto &[column, row] : piece) {
        // The spawn box covers well columns 4 to 7, and the piece its top two rows.
        EXPECT_GE(column, layout::SpawnColumn);
        EXPECT_LE(column, layout::SpawnColumn + layout::PieceBoxSize - 1);
        EXPECT_GE(row, WellTop);
        EXPECT_LE(row, WellTop + 1);
    }
    EXPECT_EQ(nextPiece(waiting).size(), 4U);
    EXPECT_GT(CanvasView(waiting).count(0, layout::StatusLineY, static_cast<float>(layout::CanvasWidth),
                                        layout::StatusLineY + layout::StatusLineSize, tinted(245, 245, 245), 30),
              100)
        << "start prompt";

    std::this_thread::sleep_for(700ms); // nothing to wait for: before Space the piece does not fall
    EXPECT_EQ(fallingPiece(program.screenshot()), piece);

    start();
    // Gravity: two rows a second.
    EXPECT_TRUE(program.waitFor(
        [&](const Screenshot &s) {
            const Cells now = fallingPiece(s);
            return now.size() == 4 && form(now) == form(piece) && now.front().second > piece.front().second;
        },
        3s))
        << "the piece does not fall";
}

TEST_F(Tetromino, ArrowsMoveTheFallingPieceAndSpaceDropsAndLocksIt)
{
    start();
    const Cells piece = steadyPiece();
    const int column = leftmostColumn(piece);

    const auto standsAt = [&](int left) {
        return [&piece, left](const Screenshot &s) {
            const Cells now = fallingPiece(s);
            return now.size() == 4 && form(now) == form(piece) && leftmostColumn(now) == left;
        };
    };
    program.tap("Left");
    EXPECT_TRUE(program.waitFor(standsAt(column - 1))) << "Left did not move the piece one column";
    program.tap("Right");
    EXPECT_TRUE(program.waitFor(standsAt(column))) << "Right did not move the piece back";
    program.tap("Right");
    EXPECT_TRUE(program.waitFor(standsAt(column + 1))) << "Right did not move the piece one column";

    const Screenshot dropped = hardDrop();
    const Cells locked = lockedCells(dropped);
    ASSERT_EQ(locked.size(), 4U) << "the dropped piece is not locked in the well";
    EXPECT_EQ(form(locked), form(piece));
    EXPECT_EQ(leftmostColumn(locked), column + 1);
    EXPECT_EQ(
        std::max_element(locked.begin(), locked.end(), [](const auto &a, const auto &b) { return a.second < b.second; })
            ->second,
        WellTop + WellRows - 1)
        << "the piece did not reach the bottom row";
}

TEST_F(Tetromino, DAndATurnTheFallingPieceBothWays)
{
    start();
    Cells piece = steadyPiece();
    // The square looks the same in every rotation; the piece after it is another one.
    if (isSquare(piece)) {
        hardDrop();
        piece = steadyPiece();
    }
    ASSERT_FALSE(isSquare(piece));

    program.tap("d");
    ASSERT_TRUE(program.waitFor([&](const Screenshot &s) { return turnedFrom(fallingPiece(s), piece); }))
        << "D did not turn the piece";

    program.tap("a");
    EXPECT_TRUE(program.waitFor([&](const Screenshot &s) {
        const Cells now = fallingPiece(s);
        return now.size() == 4 && form(now) == form(piece);
    })) << "A did not turn the piece back";

    program.tap("a");
    EXPECT_TRUE(program.waitFor([&](const Screenshot &s) { return turnedFrom(fallingPiece(s), piece); }))
        << "A did not turn the piece the other way";
}

TEST_F(Tetromino, PauseScreenShowsTheHelpTextAsFourLinesUnderTheResumeHint)
{
    start();
    program.tap("p");
    Screenshot paused;
    ASSERT_TRUE(program.waitFor(showsPauseScreen, 5s, &paused)) << "no pause screen";

    // "PAUSED" above y 202, then the resume hint and the help text below it.
    const std::vector<TextRow> rows = textRows(paused, 200, 320);
    ASSERT_EQ(rows.size(), 5U) << "the resume hint and four lines of help";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Lines of size 16 are 18 pixels apart; the block shares one left edge.
        EXPECT_NEAR(rows[i].top - rows[i - 1].top, 18, 2) << "line " << i;
        EXPECT_NEAR(rows[i].left, rows[1].left, 2) << "line " << i;
    }
    EXPECT_TRUE(near(CanvasView(paused).at(3, 530), Rgb{0, 0, 0})) << "the status strip stays black";

    program.tap("p");
    EXPECT_TRUE(program.waitFor(showsWell)) << "P did not resume";
}

TEST_F(Tetromino, StackedPiecesReachTheTopAndEndTheGame)
{
    start();
    // Every piece drops into the middle columns and no row can fill, so the stack grows to the top.
    int drops = 0;
    Screenshot shot = program.screenshot();
    while (!showsGameOverScreen(shot) && drops < 40) {
        const std::vector<bool> line = statusLine(hardDrop());
        ++drops;
        if (HasFailure()) {
            return;
        }
        // The game ends in the frame after the lock: a Space pressed on the game-over screen would
        // leave it, so the next drop waits for the clock in the status line to tick on twice. One
        // tick can be drawn in that very frame; two are a tenth of a second apart.
        const auto ticked = [&](const std::vector<bool> &from) {
            return program.waitFor([&](const Screenshot &s) { return showsGameOverScreen(s) || statusLine(s) != from; },
                                   5s, &shot);
        };
        ASSERT_TRUE(ticked(line));
        if (!showsGameOverScreen(shot)) {
            ASSERT_TRUE(ticked(statusLine(shot)));
        }
    }
    EXPECT_TRUE(showsGameOverScreen(shot)) << "no game over after " << drops << " drops";
    // A piece is at most two rows tall when it comes in, and the stack has to fill the 18 rows.
    EXPECT_GE(drops, 8) << "the game ended before the stack could reach the top";

    program.tap("Return");
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 1; })) << "not back in the menu";
}

// ---- with a pad

class TetrominoWithPad : public PadTest
{
  protected:
    TetrominoWithPad() : PadTest(1, showsWell) {}

    // The falling piece once it shows all four cells, and not the square, whose turns look alike.
    Cells turnablePiece()
    {
        Screenshot shot;
        EXPECT_TRUE(program.waitFor(
            [](const Screenshot &s) { return fallingPiece(s).size() == 4 && !isSquare(fallingPiece(s)); }, 5s, &shot))
            << "no piece but the square";
        return fallingPiece(shot);
    }
};

// A starts the game, Y and the right shoulder turn the piece one way, X and the left shoulder the
// other, the d-pad moves it, and A drops it to the bottom, where it locks.
TEST_F(TetrominoWithPad, TheFaceButtonsAndShouldersTurnThePieceAndADropsIt)
{
    pad.tap("a");
    Cells piece = fallingPiece(opening);
    if (isSquare(piece)) {
        pad.tap("a"); // dropped; the piece after it is another one
    }
    piece = turnablePiece();
    const auto turned = [&piece](const Screenshot &s) { return turnedFrom(fallingPiece(s), piece); };
    const auto asBefore = [&piece](const Screenshot &s) {
        const Cells now = fallingPiece(s);
        return now.size() == 4 && form(now) == form(piece);
    };
    for (const auto &[turn, back] : {std::pair{"y", "x"}, std::pair{"rightshoulder", "leftshoulder"}}) {
        pad.tap(turn);
        EXPECT_TRUE(program.waitFor(turned)) << turn << " did not turn the piece";
        pad.tap(back);
        EXPECT_TRUE(program.waitFor(asBefore)) << back << " did not turn the piece back";
    }

    const int column = leftmostColumn(fallingPiece(program.screenshot()));
    pad.tap("dpleft");
    EXPECT_TRUE(program.waitFor([column](const Screenshot &s) {
        const Cells now = fallingPiece(s);
        return now.size() == 4 && leftmostColumn(now) == column - 1;
    })) << "the d-pad did not move the piece one column";

    const std::size_t lockedBefore = lockedCells(program.screenshot()).size();
    pad.tap("a");
    Screenshot dropped;
    ASSERT_TRUE(program.waitFor(
        [lockedBefore](const Screenshot &s) { return lockedCells(s).size() == lockedBefore + 4; }, 5s, &dropped))
        << "A did not drop and lock the piece";
    const Cells locked = lockedCells(dropped);
    EXPECT_EQ(
        std::max_element(locked.begin(), locked.end(), [](const auto &a, const auto &b) { return a.second < b.second; })
            ->second,
        WellTop + WellRows - 1)
        << "nothing reached the bottom row";
}

} // namespace
} // namespace e2e
