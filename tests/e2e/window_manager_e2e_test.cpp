// What only a window manager makes real (the harness runs Openbox on its display): F11 fills the
// screen with the letterboxed canvas and F11 again gives the window its size back, the window
// cannot be made smaller than the canvas, and the focus taken by another program's window pauses
// play, which the focus coming back when that window closes does not resume.
#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

constexpr int MinimumWidth = 512;
constexpr int MinimumHeight = 544;

class WindowManager : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(other.framed(program.window())) << "no window manager has framed the program's window";
    }

    // The menu (whichever row the pointer left highlighted) letterboxed in a window of this size.
    static bool showsMenuAt(const Screenshot &s, int width, int height)
    {
        return s.width == width && s.height == height && selectedRow(s) >= 0 && letterboxProblems(s).empty();
    }

    bool waitForMenuAt(int width, int height, Screenshot *last)
    {
        return program.waitFor([&](const Screenshot &s) { return showsMenuAt(s, width, height); }, 10s, last);
    }

    OtherClient other;
};

TEST_F(WindowManager, F11FillsTheScreenWithTheLetterboxedCanvasAndF11AgainRestoresTheWindow)
{
    int screenWidth = 0;
    int screenHeight = 0;
    other.screenSize(screenWidth, screenHeight);
    Screenshot shot;

    program.tap("F11");
    ASSERT_TRUE(waitForMenuAt(screenWidth, screenHeight, &shot))
        << shot.width << " x " << shot.height << ", menu row " << selectedRow(shot) << ", " << letterboxProblems(shot);
    // The bars run the screen's whole height, and the window covers the screen: no frame, no other
    // window, nothing of the root window shows at its corners or in its middle.
    const Letterbox box = letterboxOf(screenWidth, screenHeight);
    ASSERT_GT(box.left, 2) << "a screen of the canvas's shape has no bars to check";
    for (const int y : {0, screenHeight / 2, screenHeight - 1}) {
        EXPECT_TRUE(near(shot.at(box.left - 2, y), Rgb{0, 0, 0})) << "left bar at y " << y;
        EXPECT_TRUE(near(shot.at(screenWidth - box.left + 1, y), Rgb{0, 0, 0})) << "right bar at y " << y;
    }
    for (const auto &[x, y] : {std::pair{0, 0}, std::pair{screenWidth - 1, screenHeight - 1},
                               std::pair{screenWidth / 2, screenHeight / 2}}) {
        EXPECT_TRUE(near(other.screenPixel(x, y), shot.at(x, y), 0))
            << "the screen at (" << x << ", " << y << ") shows " << describe(other.screenPixel(x, y)) << ", the window "
            << describe(shot.at(x, y));
    }

    program.tap("F11");
    EXPECT_TRUE(waitForMenuAt(768, 816, &shot))
        << shot.width << " x " << shot.height << ", menu row " << selectedRow(shot) << ", " << letterboxProblems(shot);
}

struct SizeCase {
    SizeRequest how;
    int width;
    int height;
};

void PrintTo(const SizeCase &size, std::ostream *out)
{
    *out << (size.how == SizeRequest::ResizeWindow ? "ResizeWindow_" : "MoveResizeMessage_") << size.width << "x"
         << size.height;
}

class MinimumSize : public WindowManager, public testing::WithParamInterface<SizeCase>
{
};

// Asked for a smaller size, the window manager stops at the program's minimum, which is the canvas
// drawn 1:1; a side that is not too small gets what was asked.
TEST_P(MinimumSize, TheWindowManagerKeepsTheWindowAtLeastAsLargeAsTheCanvas)
{
    const SizeCase request = GetParam();
    const int width = std::max(request.width, MinimumWidth);
    const int height = std::max(request.height, MinimumHeight);
    other.requestSize(program.window(), request.width, request.height, request.how);
    Screenshot shot;
    EXPECT_TRUE(waitForMenuAt(width, height, &shot))
        << "asked for " << request.width << " x " << request.height << ", the window is " << shot.width << " x "
        << shot.height << ", not " << width << " x " << height << "; " << letterboxProblems(shot);
}

INSTANTIATE_TEST_SUITE_P(Requests, MinimumSize,
                         testing::Values(SizeCase{SizeRequest::ResizeWindow, 300, 300},
                                         SizeCase{SizeRequest::ResizeWindow, 511, 816},
                                         SizeCase{SizeRequest::MoveResizeMessage, 768, 543},
                                         SizeCase{SizeRequest::MoveResizeMessage, 100, 100}),
                         [](const testing::TestParamInfo<SizeCase> &size) {
                             return testing::PrintToString(size.param);
                         });

// Another program's window opens, takes the focus and closes again; the window manager then gives
// the focus back to the program by itself.
TEST_F(WindowManager, AWindowThatTakesTheFocusPausesPlayAndClosingItDoesNotResume)
{
    ASSERT_TRUE(startGame(2, showsEmptyPlayArea)) << "Pills & Viruses did not start";
    int screenWidth = 0;
    int screenHeight = 0;
    other.screenSize(screenWidth, screenHeight);
    // In the screen's corner, clear of the program's window, whose pictures are read from the screen.
    const Window another = other.openWindow(Rgb{0, 0, 255}, screenWidth - 300, screenHeight - 300, 200, 200);
    ASSERT_TRUE(other.viewable(another));
    ASSERT_TRUE(other.activate(another)) << "the window manager did not give the other window the focus";
    EXPECT_TRUE(program.waitFor(showsPauseScreen)) << "play did not pause";

    other.destroy(another);
    ASSERT_TRUE(other.waitForFocus(program.window())) << "the window manager did not give the focus back";
    std::this_thread::sleep_for(300ms); // nothing to wait for: the pause screen must simply stay
    EXPECT_TRUE(showsPauseScreen(program.screenshot())) << "the focus coming back resumed play";
    program.tap("p");
    EXPECT_TRUE(program.waitFor(showsEmptyPlayArea)) << "P did not resume";
}

} // namespace
} // namespace e2e
