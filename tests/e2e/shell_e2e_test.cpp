// The shell in a real window: menu, keys, mouse, pause screen, letterbox, quitting.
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

using Shell = ProgramTest;

TEST_F(Shell, OpensTheMenuInA768By816WindowWithTheFirstRowSelected)
{
    int width = 0;
    int height = 0;
    program.windowSize(width, height);
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 816);

    Screenshot shot;
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; }, 5s, &shot));
    const CanvasView view(shot);
    EXPECT_TRUE(near(view.at(5, 300), tinted(245, 245, 245))) << describe(view.at(5, 300));
    EXPECT_TRUE(near(view.at(5, 530), Rgb{0, 0, 0})) << "status strip " << describe(view.at(5, 530));
    EXPECT_GT(view.count(0, 32, 512, 64, Rgb{0, 0, 0}), 200) << "title";
    EXPECT_GT(view.count(0, 518, 512, 540, tinted(245, 245, 245), 30), 100) << "key hint";
}

// Each step builds on the row the last one reached. With four rows, Up from 0 must give 3 and Down
// from 3 must give 0, so both ends of the wrap are covered.
TEST_F(Shell, ArrowKeysMoveTheHighlightWithWrapAround)
{
    EXPECT_TRUE(selectRow("Down", 1));
    EXPECT_TRUE(selectRow("Up", 0));
    EXPECT_TRUE(selectRow("Up", 3));
    EXPECT_TRUE(selectRow("Down", 0));
}

TEST_F(Shell, PillsStartsPausesResumesAndLeavesToTheMenu)
{
    ASSERT_TRUE(startGame(2, showsEmptyPlayArea)) << "Pills & Viruses did not start";

    program.tap("p");
    Screenshot shot;
    ASSERT_TRUE(program.waitFor(showsPauseScreen, 5s, &shot)) << "no pause screen";
    const CanvasView view(shot);
    EXPECT_GT(view.count(0, 170, 512, 202, tinted(245, 245, 245), 30), 200) << "PAUSED";
    EXPECT_GT(view.count(0, 202, 512, 234, tinted(245, 245, 245), 30), 100) << "resume hint and help text";
    EXPECT_TRUE(near(view.at(3, 530), Rgb{0, 0, 0})) << "the status strip stays black";

    // Escape acts by screen: it resumes from the pause, then leaves the game, then quits from the
    // menu. The waits between the presses make sure that each one meets the screen it is meant
    // for.
    program.tap("Escape");
    ASSERT_TRUE(program.waitFor(showsEmptyPlayArea)) << "Esc did not resume";
    program.tap("Escape");
    // The menu comes back with the row of the game just left, not with the first one.
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; })) << "not back in the menu";
    program.tap("Escape");
    EXPECT_EQ(program.waitForExit(), 0);
}

TEST_F(Shell, LosingTheFocusPausesAndRegainingItDoesNotResume)
{
    ASSERT_TRUE(selectRow("Down", 1));
    ASSERT_TRUE(selectRow("Down", 2));
    // Starts the game with Space, where startGame uses Return.
    program.tap("space");
    ASSERT_TRUE(program.waitFor(showsEmptyPlayArea));
    program.unfocus();
    ASSERT_TRUE(program.waitFor(showsPauseScreen));
    program.focus();
    std::this_thread::sleep_for(300ms); // nothing to wait for: the pause screen must simply stay
    // A single picture after the delay: waitFor would also accept a pause screen that only appears
    // later.
    EXPECT_TRUE(showsPauseScreen(program.screenshot()));
    program.tap("p");
    EXPECT_TRUE(program.waitFor(showsEmptyPlayArea));
}

TEST_F(Shell, FTogglesTheFrameRateCounter)
{
    const auto counterPixels = [](const Screenshot &s) {
        // These are raylib's LIME, ORANGE and RED, between which its DrawFPS chooses by frame
        // rate. Adding up all three keeps the test independent of the speed of the machine.
        return CanvasView(s).count(16, 0, 120, 20, tinted(0, 158, 47), 40) +
               CanvasView(s).count(16, 0, 120, 20, tinted(255, 161, 0), 40) +
               CanvasView(s).count(16, 0, 120, 20, tinted(230, 41, 55), 40);
    };
    // Shows that the menu itself has none of these colours in the area; without that, the counts
    // below would prove nothing.
    ASSERT_EQ(counterPixels(program.screenshot()), 0);
    program.tap("f");
    EXPECT_TRUE(program.waitFor([&](const Screenshot &s) { return counterPixels(s) > 10; }));
    program.tap("f");
    EXPECT_TRUE(program.waitFor([&](const Screenshot &s) { return counterPixels(s) == 0; }));
}

TEST_F(Shell, MouseHoverSelectsAndClickStartsTheRowUnderThePointer)
{
    // Row 2 covers canvas y 192 to 223, where its name is drawn; the window shows the canvas at
    // scale 1.5.
    program.movePointer(384, 290);
    // The pointer at (384, 290) is canvas (256, 193), inside the row. The click waits until the
    // hover has taken effect.
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; }));
    program.click();
    EXPECT_TRUE(program.waitFor(showsEmptyPlayArea)) << "the click did not start Pills & Viruses";
}

// A click on the middle of a game's name or on its lower quarter starts that game and no other:
// each row's 32 pixels, from the top of its name down, are its own.
TEST_F(Shell, AClickOnAnyPartOfAGamesNameStartsThatGame)
{
    const std::array<bool (*)(const Screenshot &), 4> started{showsSnakeBoard, showsWell, showsEmptyPlayArea,
                                                              showsBricksField};
    for (int row = 0; row < 4; ++row) {
        for (const int depth : {16, 28}) { // canvas pixels below the top of the row's name
            const int y = static_cast<int>(static_cast<float>(128 + 32 * row + depth) * 1.5f);
            program.movePointer(384, y);
            ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }))
                << "the pointer at window y " << y << " did not select row " << row;
            program.click();
            Screenshot shot;
            ASSERT_TRUE(program.waitFor(started[static_cast<std::size_t>(row)], 5s, &shot))
                << "a click at window y " << y << " did not start the game of row " << row;
            for (int other = 0; other < 4; ++other) {
                EXPECT_TRUE(other == row || !started[static_cast<std::size_t>(other)](shot))
                    << "the picture after a click at window y " << y << " is also game " << other << "'s";
            }
            program.tap("Escape");
            ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }))
                << "not back in the menu";
        }
    }
}

TEST_F(Shell, AWiderWindowShowsTheCanvasBetweenBlackBars)
{
    program.resize(1024, 816);
    Screenshot shot;
    ASSERT_TRUE(program.waitFor(
        [](const Screenshot &s) {
            return s.width == 1024 && near(s.at(126, 400), Rgb{0, 0, 0}) && near(s.at(130, 400), tinted(245, 245, 245));
        },
        5s, &shot));
    for (int y : {0, 400, 815}) {
        EXPECT_TRUE(near(shot.at(0, y), Rgb{0, 0, 0}));
        EXPECT_TRUE(near(shot.at(126, y), Rgb{0, 0, 0})) << describe(shot.at(126, y));
        EXPECT_TRUE(near(shot.at(897, y), Rgb{0, 0, 0})) << describe(shot.at(897, y));
        EXPECT_TRUE(near(shot.at(1023, y), Rgb{0, 0, 0}));
    }
    EXPECT_TRUE(near(shot.at(130, 400), tinted(245, 245, 245)));
    EXPECT_TRUE(near(shot.at(893, 400), tinted(245, 245, 245)));
    // The menu still answers the pointer through the moved canvas: row 3's name at canvas (256, 240).
    program.movePointer(128 + 384, 360);
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 3; }));
}

TEST_F(Shell, ClosingTheWindowEndsTheProgramWithExitCodeZero)
{
    program.requestClose();
    // waitForExit gives -1 for a program it had to kill, so 0 means that it ended by itself.
    EXPECT_EQ(program.waitForExit(), 0);
}

// Uses no fixture, since ProgramTest's SetUp would insist on a window. Both variables are
// overridden so that neither an X nor a Wayland session of the desktop is picked up.
TEST(ShellWithoutDisplayOnLinux, ExitsWithCodeOneAndOneLineOfExplanation)
{
    const RunResult result = runWithoutWindow({"DISPLAY=:9999", "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.exitCode, 1);
    // Must come before the next check: for an empty text, find and size() - 1 both give npos and
    // would compare equal.
    ASSERT_FALSE(result.standardError.empty());
    // The first line break is also the last character, so there is exactly one line and it is
    // terminated.
    EXPECT_EQ(result.standardError.find('\n'), result.standardError.size() - 1) << result.standardError;
    EXPECT_LT(result.duration, 5s);
}

// On a display of 16 bits a pixel SDL gives the window a surface of that format, which the
// program's 32-bit picture cannot be put in: rather than show a black window, the program says so
// in one line, naming the surface's format, and ends with exit code 1.
TEST(ShellOnASixteenBitDisplayOnLinux, ExitsWithCodeOneAndOneLineNamingTheSurfacesFormat)
{
#ifndef VOSTRELIN_COMPAT_BACKEND
    GTEST_SKIP() << "the bundled backend's presenter: the program is built over a system raylib";
#endif
    const OtherXServer server("1024x1024x16");
    const RunResult result = runWithoutWindow({"DISPLAY=" + server.display(), "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              "FATAL: cannot show the picture in the window: its surface is SDL_PIXELFORMAT_RGB565, and only "
              "SDL_PIXELFORMAT_RGB888 and ARGB8888 can be shown\n");
    EXPECT_LT(result.duration, 5s);
}

// ---- with a pad

using ShellWithPad = PadTest;

// Plugged in while the menu shows, the pad moves the selection with the stick and the d-pad, and
// in every game Start pauses and resumes, B resumes too, and Back leaves for the menu.
TEST_F(ShellWithPad, ThePadStartsPausesResumesAndLeavesEveryGame)
{
    // Each push returns to the centre before the next and must move the selection by a single row.
    pad.stick(0, 1);
    pad.stick(0, 0);
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 1; })) << "the stick did not select";
    pad.stick(0, -1);
    pad.stick(0, 0);
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; })) << "the stick did not select";

    // Neither menu nor pause screen: a test loose enough to fit all four games.
    const auto playing = [](const Screenshot &s) { return selectedRow(s) < 0 && !showsPauseScreen(s); };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // The d-pad steps on from the row selected now. Back returns to the row just played, so
        // each later round needs one press down.
        ASSERT_TRUE(startGameWithPad(row, playing)) << "A did not start the game";
        for (const char *resume : {"start", "b"}) {
            pad.tap("start");
            ASSERT_TRUE(program.waitFor(showsPauseScreen)) << "Start did not pause";
            pad.tap(resume);
            ASSERT_TRUE(program.waitFor(playing)) << resume << " did not resume";
        }
        pad.tap("back");
        ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }))
            << "Back did not leave for the menu";
    }
}

// A pad pulled out during play pauses the game; plugged in again it resumes it, and Back in the
// menu quits.
TEST_F(ShellWithPad, APadPulledOutPausesThePlugInAgainResumesAndBackQuits)
{
    ASSERT_TRUE(startGameWithPad(2, showsEmptyPlayArea)) << "Pills & Viruses did not start";
    pad.detach();
    ASSERT_TRUE(program.waitFor(showsPauseScreen)) << "pulling the pad out did not pause";
    pad.attach();
    std::this_thread::sleep_for(300ms); // nothing to wait for: plugging in does not resume
    ASSERT_TRUE(showsPauseScreen(program.screenshot()));
    // It is this press that ends the pause, which also shows that the pad is read again after
    // being attached a second time.
    pad.tap("b");
    ASSERT_TRUE(program.waitFor(showsEmptyPlayArea)) << "the pad plugged in again did not resume";
    pad.tap("back");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; })) << "not back in the menu";
    pad.tap("back");
    EXPECT_EQ(program.waitForExit(), 0);
}

} // namespace
} // namespace e2e
