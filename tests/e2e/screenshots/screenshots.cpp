// Pictures of the program for the README: the menu and a moment of each game, taken from the real
// program in a 768 x 816 window on a private Xvfb display and written as PNG files.
//
//   screenshots [output folder]      (default: docs/images)
#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/screenshots/png_writer.h"
#include "tests/e2e/x11_session.h"

namespace
{

using namespace e2e;

struct Failure {
    std::string what;
};

void require(bool ok, const std::string &what)
{
    if (!ok) {
        throw Failure{what};
    }
}

void save(const Screenshot &shot, const std::string &folder, const char *name)
{
    const std::string path = folder + "/" + name + ".png";
    require(shot.width > 0 && writePng(path, shot.width, shot.height, shot.rgb), "cannot write " + path);
    std::printf("%s\n", path.c_str());
}

bool inMenu(const Screenshot &shot)
{
    return selectedRow(shot) >= 0;
}

// Starts the game on menu row `row` and waits until its first picture replaced the menu.
void startGame(Program &program, int row)
{
    require(selectMenuRow(program, row), "the menu did not answer the arrow keys");
    program.tap("Return");
    require(program.waitFor([](const Screenshot &s) { return !inMenu(s); }), "the game did not start");
    // The game's first frames settle (Bricks & Paddle lays out its wall) before anything is sent.
    std::this_thread::sleep_for(200ms);
}

// Esc leaves a running game; a game that ended waits on its game-over screen for Enter instead.
void backToMenu(Program &program)
{
    program.tap("Escape");
    if (!program.waitFor(inMenu, 1s)) {
        program.tap("Return");
    }
    require(program.waitFor(inMenu), "no way back to the menu");
}

// The arrow key with the longest free run from the snake's start cell to a wall cell, so that the
// snake is still moving when the picture is taken.
const char *openSnakeDirection(const Screenshot &board)
{
    struct Direction {
        const char *key;
        int dx;
        int dy;
    };
    constexpr std::array<Direction, 4> Directions{{{"Up", 0, -1}, {"Down", 0, 1}, {"Left", -1, 0}, {"Right", 1, 0}}};
    const CanvasView view(board);
    const Direction *best = Directions.data();
    int longest = -1;
    for (const Direction &d : Directions) {
        int run = 0;
        const int last = layout::SnakeBoardCells - 1;
        for (int x = layout::SnakeStartColumn + d.dx, y = layout::SnakeStartRow + d.dy;
             x > 0 && x < last && y > 0 && y < last; x += d.dx, y += d.dy) {
            if (cellShows(view, x, y, tinted(80, 80, 80))) {
                break;
            }
            ++run;
        }
        if (run > longest) {
            longest = run;
            best = &d;
        }
    }
    return best->key;
}

void takeAll(const std::string &folder)
{
    Program program;
    require(program.waitForWindow(), "the program's window did not appear: " + program.standardError());
    program.focus();
    program.movePointer(0, 0);
    Screenshot shot;
    require(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; }, 5s, &shot), "no menu");
    save(shot, folder, "menu");

    startGame(program, 0);
    program.tap(openSnakeDirection(program.screenshot()));
    std::this_thread::sleep_for(600ms);
    save(program.screenshot(), folder, "snake");
    backToMenu(program);

    startGame(program, 1);
    program.tap("space");
    std::this_thread::sleep_for(1200ms);
    save(program.screenshot(), folder, "tetromino");
    backToMenu(program);

    startGame(program, 2);
    std::this_thread::sleep_for(1500ms);
    save(program.screenshot(), folder, "pills");
    backToMenu(program);

    startGame(program, 3);
    program.keyDown("Left");
    std::this_thread::sleep_for(250ms);
    program.keyUp("Left");
    std::this_thread::sleep_for(100ms);
    save(program.screenshot(), folder, "bricks");
    backToMenu(program);

    program.tap("Escape");
    require(program.waitForExit() == 0, "the program did not quit from the menu");
}

} // namespace

int main(int argc, char **argv)
{
    const std::string folder = argc > 1 ? argv[1] : "docs/images";
    try {
        takeAll(folder);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "screenshots: %s\n", failure.what.c_str());
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
