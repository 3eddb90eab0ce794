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

constexpr int LastCell = 31;
constexpr int StartCell = 16;

// Cells are 16 x 16 canvas pixels; each is read at its centre, far from the smoothed edges.
bool cellIs(const CanvasView &view, int x, int y, Rgb colour)
{
    return near(view.at(static_cast<float>(16 * x + 8), static_cast<float>(16 * y + 8)), colour, 12);
}

int cellsOf(const Screenshot &shot, Rgb colour)
{
    const CanvasView view(shot);
    int n = 0;
    for (int x = 0; x <= LastCell; ++x) {
        for (int y = 0; y <= LastCell; ++y) {
            n += cellIs(view, x, y, colour) ? 1 : 0;
        }
    }
    return n;
}

// Of the 124 border cells, those drawn as walls.
int wallCellsOnTheBorder(const Screenshot &shot)
{
    const CanvasView view(shot);
    int n = 0;
    for (int i = 0; i < LastCell; ++i) {
        n += cellIs(view, i, 0, WallColour) ? 1 : 0;
        n += cellIs(view, LastCell, i, WallColour) ? 1 : 0;
        n += cellIs(view, LastCell - i, LastCell, WallColour) ? 1 : 0;
        n += cellIs(view, 0, LastCell - i, WallColour) ? 1 : 0;
    }
    return n;
}

bool bordersAreWalls(const Screenshot &shot)
{
    return wallCellsOnTheBorder(shot) == 124;
}

struct Direction {
    const char *key;
    int dx;
    int dy;
};

constexpr std::array<Direction, 4> Directions{{{"Up", 0, -1}, {"Down", 0, 1}, {"Left", -1, 0}, {"Right", 1, 0}}};

bool cellFree(const CanvasView &view, int x, int y)
{
    return !cellIs(view, x, y, WallColour);
}

// A direction in which the snake leaves its start cell: one with no obstacle up to the border if
// the board has one, else one with a free first cell. The game ends against the border or an
// obstacle either way.
Direction openDirection(const Screenshot &shot)
{
    const CanvasView view(shot);
    for (const Direction &d : Directions) {
        bool clear = true;
        for (int x = StartCell + d.dx, y = StartCell + d.dy; x > 0 && x < LastCell && y > 0 && y < LastCell;
             x += d.dx, y += d.dy) {
            clear = clear && cellFree(view, x, y);
        }
        if (clear) {
            return d;
        }
    }
    for (const Direction &d : Directions) {
        if (cellFree(view, StartCell + d.dx, StartCell + d.dy)) {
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
    // 124 border cells and 24 obstacles, one fewer when an obstacle fell on the snake's cell.
    const int walls = cellsOf(board, WallColour);
    EXPECT_GE(walls, 124 + 23);
    EXPECT_LE(walls, 124 + 24);
    EXPECT_EQ(cellsOf(board, FoodColour), 1);
    EXPECT_EQ(cellsOf(board, SnakeColour), 1);
    EXPECT_TRUE(cellIs(view, StartCell, StartCell, SnakeColour)) << describe(view.at(264, 264));
    EXPECT_GT(view.count(0, 513, 512, 529, FreeColour, 30), 100) << "status line";

    std::this_thread::sleep_for(400ms); // nothing to wait for: without an arrow key the snake stays
    const Screenshot later = program.screenshot();
    EXPECT_TRUE(cellIs(CanvasView(later), StartCell, StartCell, SnakeColour));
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
        if (cellIs(view, StartCell, StartCell, SnakeColour)) {
            return false;
        }
        for (int x = StartCell + d.dx, y = StartCell + d.dy; x > 0 && x < LastCell && y > 0 && y < LastCell;
             x += d.dx, y += d.dy) {
            if (cellIs(view, x, y, SnakeColour)) {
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
