// Snake in a real window: the walled board, the food, the snake leaving its start cell on an
// arrow key, the crash into the wall and the way back to the menu.
#include <array>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

const Rgb WallColour = tinted(80, 80, 80);
const Rgb FoodColour = tinted(230, 41, 55);
const Rgb SnakeColour = tinted(112, 31, 126);
const Rgb FreeColour = tinted(245, 245, 245);

const int LastCell = layout::SnakeBoardCells - 1;
const int StartColumn = layout::SnakeStartColumn;
const int StartRow = layout::SnakeStartRow;
const int BorderCells = 4 * LastCell;

int cellsOf(const Screenshot &shot, Rgb colour)
{
    return static_cast<int>(cellsShowing(shot, colour, 0, 0, LastCell + 1, LastCell + 1).size());
}

// Of the border cells, those drawn as walls.
int wallCellsOnTheBorder(const Screenshot &shot)
{
    const CanvasView view(shot);
    int n = 0;
    for (int i = 0; i < LastCell; ++i) {
        n += cellShows(view, i, 0, WallColour) ? 1 : 0;
        n += cellShows(view, LastCell, i, WallColour) ? 1 : 0;
        n += cellShows(view, LastCell - i, LastCell, WallColour) ? 1 : 0;
        n += cellShows(view, 0, LastCell - i, WallColour) ? 1 : 0;
    }
    return n;
}

bool bordersAreWalls(const Screenshot &shot)
{
    return wallCellsOnTheBorder(shot) == BorderCells;
}

struct Direction {
    const char *key;
    int dx;
    int dy;
};

constexpr std::array<Direction, 4> Directions{{{"Up", 0, -1}, {"Down", 0, 1}, {"Left", -1, 0}, {"Right", 1, 0}}};

bool cellFree(const CanvasView &view, int x, int y)
{
    return !cellShows(view, x, y, WallColour);
}

// A direction in which the snake leaves its start cell: one with no obstacle up to the border if
// the board has one, else one with a free first cell. The game ends against the border or an
// obstacle either way.
Direction openDirection(const Screenshot &shot)
{
    const CanvasView view(shot);
    for (const Direction &d : Directions) {
        bool clear = true;
        for (int x = StartColumn + d.dx, y = StartRow + d.dy; x > 0 && x < LastCell && y > 0 && y < LastCell;
             x += d.dx, y += d.dy) {
            clear = clear && cellFree(view, x, y);
        }
        if (clear) {
            return d;
        }
    }
    for (const Direction &d : Directions) {
        if (cellFree(view, StartColumn + d.dx, StartRow + d.dy)) {
            return d;
        }
    }
    return Directions[0];
}

class Snake : public GameTest
{
  protected:
    Snake() : GameTest(0, bordersAreWalls) {}

    const Screenshot &board = opening;
};

TEST_F(Snake, StartsOnAWalledBoardWithOneFoodAndTheSnakeWaitingOnItsStartCell)
{
    const CanvasView view(board);
    EXPECT_TRUE(bordersAreWalls(board));
    // The border cells and the obstacles, one fewer when an obstacle fell on the snake's cell.
    const int walls = cellsOf(board, WallColour);
    EXPECT_GE(walls, BorderCells + layout::SnakeObstacles - 1);
    EXPECT_LE(walls, BorderCells + layout::SnakeObstacles);
    EXPECT_EQ(cellsOf(board, FoodColour), 1);
    EXPECT_EQ(cellsOf(board, SnakeColour), 1);
    EXPECT_TRUE(cellShows(view, StartColumn, StartRow, SnakeColour))
        << describe(view.at(static_cast<float>(layout::CellSize * StartColumn + layout::CellSize / 2),
                            static_cast<float>(layout::CellSize * StartRow + layout::CellSize / 2)));
    EXPECT_GT(view.count(0, layout::StatusLineY, static_cast<float>(layout::CanvasWidth),
                         layout::StatusLineY + layout::StatusLineSize, FreeColour, 30),
              100)
        << "status line";

    std::this_thread::sleep_for(400ms); // nothing to wait for: without an arrow key the snake stays
    const Screenshot later = program.screenshot();
    EXPECT_TRUE(cellShows(CanvasView(later), StartColumn, StartRow, SnakeColour));
    EXPECT_EQ(cellsOf(later, SnakeColour), 1);
}

TEST_F(Snake, AnArrowKeySendsTheSnakeIntoTheWallAndTheGameOverScreenLeadsBackToTheMenu)
{
    const Direction d = openDirection(board);
    program.tap(d.key);

    // The snake has left its start cell once that cell's centre is free and a cell further along
    // its way is purple; a meal on the way only keeps the tail there one step longer.
    const auto leftStartCell = [d](const Screenshot &s) {
        const CanvasView view(s);
        if (cellShows(view, StartColumn, StartRow, SnakeColour)) {
            return false;
        }
        for (int x = StartColumn + d.dx, y = StartRow + d.dy; x > 0 && x < LastCell && y > 0 && y < LastCell;
             x += d.dx, y += d.dy) {
            if (cellShows(view, x, y, SnakeColour)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(program.waitFor(leftStartCell, 3s)) << "the snake did not move " << d.key;

    // At most 16 steps of 0.15 s to the border.
    Screenshot over;
    ASSERT_TRUE(program.waitFor(showsGameOverScreen, 10s, &over)) << "no game over after moving " << d.key;
    const CanvasView view(over);
    EXPECT_GT(view.count(0, 202, 512, 218, Rgb{0, 0, 0}, 30), 100) << "Press Enter to Continue";
    EXPECT_EQ(view.count(0, 0, 512, 512, SnakeColour, 12), 0) << "the board is gone";
    EXPECT_EQ(wallCellsOnTheBorder(over), 0) << "the board is gone";

    program.tap("Return");
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; })) << "not back in the menu";
}

// ---- with a pad

class SnakeWithPad : public PadTest
{
  protected:
    SnakeWithPad() : PadTest(0, bordersAreWalls) {}
};

// The stick, pushed towards an open direction and let go, steers as the arrow key does.
TEST_F(SnakeWithPad, TheStickSendsTheSnakeIntoTheWallAndAReturnsToTheMenu)
{
    const Direction d = openDirection(opening);
    pad.stick(static_cast<float>(d.dx), static_cast<float>(d.dy));
    pad.stick(0, 0);
    ASSERT_TRUE(program.waitFor(showsGameOverScreen, 10s)) << "no game over after the stick pushed " << d.key;
    pad.tap("a");
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; })) << "not back in the menu";
}

} // namespace
} // namespace e2e
