// The Windows program under Wine, in what only it does or what it must show as on Linux: its
// pictures beside the Linux program's of the same build, and borderless fullscreen on F11. The rest of its end-to-end
// cases are the desktop's own (tests/e2e).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_canvas.h"
#include "program_test.h"
#include "x11_session.h"

namespace e2e
{
namespace
{

// Where a pixel of the Linux picture and its eight neighbours have one colour (a flat pixel), both
// programs must show it within the end-to-end tolerance. On the edges of letters and shapes the two
// scalers sample alike (the backend's own scaler follows pixman's bilinear filter) and differ only
// in rounding: twice the tolerance there. (GDI's StretchDIBits with HALFTONE, measured under Wine,
// differs by up to 76 on edges.)
constexpr int Tolerance = 6;
constexpr int EdgeLargest = 12;

int difference(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool isFlat(const Screenshot &shot, int x, int y)
{
    const Rgb c = shot.at(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, shot.width - 1);
            const int ny = std::clamp(y + dy, 0, shot.height - 1);
            if (difference(shot.at(nx, ny), c) > Tolerance) {
                return false;
            }
        }
    }
    return true;
}

// Compares window rows [firstRow, endRow) of the two pictures, pixel by pixel.
void expectSamePicture(const Screenshot &windows, const Screenshot &linux, int firstRow, int endRow)
{
    ASSERT_EQ(windows.width, linux.width);
    ASSERT_EQ(windows.height, linux.height);
    int flat = 0;
    int flatDiffering = 0;
    int edgeLargest = 0;
    std::string where;
    for (int y = firstRow; y < endRow; ++y) {
        for (int x = 0; x < linux.width; ++x) {
            const int d = difference(windows.at(x, y), linux.at(x, y));
            if (!isFlat(linux, x, y)) {
                edgeLargest = std::max(edgeLargest, d);
                continue;
            }
            ++flat;
            if (d > Tolerance) {
                if (++flatDiffering <= 5) {
                    where += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(windows.at(x, y)) +
                             " vs " + describe(linux.at(x, y));
                }
            }
        }
    }
    const int all = (endRow - firstRow) * linux.width;
    std::printf("%d pixels, %d flat, %d of them differ by more than %d; largest difference on an edge %d\n", all, flat,
                flatDiffering, Tolerance, edgeLargest);
    if (flatDiffering > 0 || edgeLargest > EdgeLargest) {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        windows.savePpm("/tmp/vostrelin-windows-" + name + ".ppm");
        linux.savePpm("/tmp/vostrelin-linux-" + name + ".ppm");
    }
    EXPECT_GT(flat, all / 2) << "too few flat pixels to compare";
    EXPECT_EQ(flatDiffering, 0) << "flat pixels differ:" << where;
    EXPECT_LE(edgeLargest, EdgeLargest) << "an edge differs by " << edgeLargest;
}

// The Linux program of this build, focused, the pointer parked off the menu rows.
class LinuxProgram
{
  public:
    LinuxProgram() : program_({VOSTRELIN_LINUX_PROGRAM}, {})
    {
        started_ = program_.waitForWindow();
        if (started_) {
            program_.focus();
            program_.movePointer(0, 0);
        }
    }

    bool started() const
    {
        return started_;
    }

    Program &program()
    {
        return program_;
    }

  private:
    Program program_;
    bool started_ = false;
};

bool inMenu(const Screenshot &shot)
{
    return selectedRow(shot) == 0;
}

bool sized(const Screenshot &shot, int width, int height)
{
    return shot.width == width && shot.height == height && selectedRow(shot) == 0;
}

class WindowsProgram : public ProgramTest
{
  protected:
    // The picture that `reach` leads each program to, once `shows` holds, Windows first.
    // Window rows [firstRow, endRow) are compared, but for rows [skipFirst, skipEnd).
    void compareWith(const std::function<bool(Program &)> &reach, bool (*shows)(const Screenshot &), int firstRow,
                     int endRow, int skipFirst = 0, int skipEnd = 0)
    {
        Screenshot windows;
        ASSERT_TRUE(reach(program)) << "the Windows program did not get there";
        ASSERT_TRUE(program.waitFor(shows, 10s, &windows)) << "the Windows program does not show it";
        // One window at a time: a window's picture under another one is not its own.
        program.requestClose();
        ASSERT_EQ(program.waitForExit(10s), 0);
        LinuxProgram linux;
        ASSERT_TRUE(linux.started()) << linux.program().standardError();
        Screenshot picture;
        ASSERT_TRUE(reach(linux.program())) << "the Linux program did not get there";
        ASSERT_TRUE(linux.program().waitFor(shows, 10s, &picture)) << "the Linux program does not show it";
        if (skipEnd > skipFirst) {
            expectSamePicture(windows, picture, firstRow, skipFirst);
            expectSamePicture(windows, picture, skipEnd, endRow);
        } else {
            expectSamePicture(windows, picture, firstRow, endRow);
        }
    }
};

TEST_F(WindowsProgram, ShowsTheMenuAsTheLinuxProgramDoes)
{
    compareWith([](Program &) { return true; }, inMenu, 0, 816);
}

// The canvas between bars of 128 pixels (a window the new size may show the last picture a moment).
bool letterboxedMenu(const Screenshot &shot)
{
    return sized(shot, 1024, 816) && near(shot.at(126, 400), Rgb{0, 0, 0}) &&
           near(shot.at(130, 400), tinted(245, 245, 245)) && near(shot.at(893, 400), tinted(245, 245, 245)) &&
           near(shot.at(897, 400), Rgb{0, 0, 0});
}

TEST_F(WindowsProgram, LetterboxesTheMenuAt1024By816AsTheLinuxProgramDoes)
{
    compareWith(
        [](Program &p) {
            p.resize(1024, 816);
            return true;
        },
        letterboxedMenu, 0, 816);
}

// The pause screen of Pills & Viruses over its play area, but for the line of its help text that
// gives the time played (canvas rows 217 to 235), and its status line, which counts time too.
TEST_F(WindowsProgram, ShowsThePauseScreenAsTheLinuxProgramDoes)
{
    compareWith(
        [](Program &p) {
            if (!selectMenuRow(p, 2)) {
                return false;
            }
            p.tap("Return");
            if (!p.waitFor(showsEmptyPlayArea, 10s)) {
                return false;
            }
            p.tap("p");
            return true;
        },
        showsPauseScreen, 0, 768, 325, 353);
}

// F11 covers the monitor without borders, the canvas letterboxed into it; F11 again puts the
// window back as it was.
TEST_F(WindowsProgram, F11TogglesBorderlessFullscreenOnTheScreen)
{
    Display *display = XOpenDisplay(XServer::instance().display().c_str());
    ASSERT_NE(display, nullptr);
    const int screen = DisplayWidth(display, DefaultScreen(display));
    XCloseDisplay(display);
    program.tap("F11");
    Screenshot shot;
    // The window now lies under the pointer, which Windows reports as a move: any row may be selected.
    ASSERT_TRUE(
        program.waitFor([&](const Screenshot &s) { return s.width == screen && selectedRow(s) >= 0; }, 10s, &shot))
        << "the window is " << shot.width << " x " << shot.height;
    const CanvasView view(shot);
    EXPECT_TRUE(near(view.at(256, 300), tinted(245, 245, 245))) << describe(view.at(256, 300));

    program.tap("F11");
    EXPECT_TRUE(program.waitFor(
        [](const Screenshot &s) { return s.width == 768 && s.height == 816 && selectedRow(s) >= 0; }, 10s));
}

// Windows' own move and size loop, which holds the program's thread while the user drags the
// window by its title bar or by its frame (window_command.exe starts it as such a drag does; the
// arrow keys then move the window or its corner 8 pixels a press, and Return or Esc ends it).
class HeldWindow : public ProgramTest, public testing::WithParamInterface<const char *>
{
  protected:
    // The window's place on the screen and its size.
    std::array<int, 4> place() const
    {
        std::array<int, 4> p{};
        program.windowPosition(p[0], p[1]);
        program.windowSize(p[2], p[3]);
        return p;
    }

    // Starts the loop on the window; true once the window answers the arrow keys as the loop does.
    bool holdInTheLoop(const char *command)
    {
        if (runBeside(VOSTRELIN_WINDOW_COMMAND, {command}) != 0) {
            return false;
        }
        const std::array<int, 4> before = place();
        // Outside the loop the arrows go to the game, where Pills & Viruses ignores them.
        for (int press = 0; press < 20; ++press) {
            program.tap("Right");
            if (program.waitFor([&](const Screenshot &) { return place() != before; }, 500ms)) {
                return true;
            }
        }
        return false;
    }

    // The pixels of the status strip, where Pills & Viruses counts the time played in tenths of a
    // second.
    static std::string statusLine(const Screenshot &shot)
    {
        const CanvasView view(shot);
        std::string pixels;
        for (int y = 513; y < 530; ++y) {
            for (int x = 0; x < 512; ++x) {
                const Rgb c = view.at(static_cast<float>(x), static_cast<float>(y));
                pixels.push_back(static_cast<char>(c.r));
            }
        }
        return pixels;
    }
};

// The frames go on inside the loop: the time played goes on showing, and nothing of the game runs
// unseen to be played at once when the loop lets go.
TEST_P(HeldWindow, FramesGoOnWhileWindowsLoopHoldsTheWindow)
{
    ASSERT_TRUE(startGame(2, showsEmptyPlayArea)) << "Pills & Viruses did not start";
    ASSERT_TRUE(holdInTheLoop(GetParam())) << "the window did not enter Windows' " << GetParam() << " loop";

    std::set<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end) {
        const Screenshot shot = program.screenshot();
        EXPECT_TRUE(showsEmptyPlayArea(shot)) << "the game's picture, at the window's size";
        lines.insert(statusLine(shot));
        std::this_thread::sleep_for(100ms);
    }
    std::printf("%zu different status lines in 1.5 s inside the loop\n", lines.size());
    EXPECT_GE(lines.size(), 5U) << "the time played stood still while the loop held the window";

    program.tap("Return");
    const std::array<int, 4> after = place();
    program.tap("Right");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(place(), after) << "Return did not end the loop";

    // The program goes on as before: its keys, and its end.
    program.tap("Escape");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; })) << "not back in the menu";
    program.tap("Escape");
    EXPECT_EQ(program.waitForExit(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Loops, HeldWindow, testing::Values("move", "size"),
                         [](const testing::TestParamInfo<const char *> &loop) { return std::string(loop.param); });

// A close asked for while the loop holds the window ends the program, as at any other time.
TEST_F(HeldWindow, AWindowClosedInsideTheLoopEndsTheProgram)
{
    ASSERT_TRUE(holdInTheLoop("move")) << "the window did not enter Windows' move loop";
    program.requestClose();
    EXPECT_EQ(program.waitForExit(10s), 0);
}

// The program where Windows has no XInput (Wine's own DLLs turned off): it starts, without pads,
// and plays with the keyboard.
class WithoutXInput : public ProgramTest
{
  protected:
    WithoutXInput()
        : ProgramTest(hostCommand(programPath()),
                      hostEnvironment({"WINEDLLOVERRIDES=mscoree,mshtml=;xinput1_4,xinput9_1_0="}))
    {
    }
};

TEST_F(WithoutXInput, TheProgramStartsAndPlaysWithTheKeyboard)
{
    ASSERT_TRUE(startGame(2, showsEmptyPlayArea)) << "Pills & Viruses did not start";
    program.tap("p");
    ASSERT_TRUE(program.waitFor(showsPauseScreen)) << "P did not pause";
    program.tap("Escape");
    ASSERT_TRUE(program.waitFor(showsEmptyPlayArea)) << "Esc did not resume";
    program.tap("Escape");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; })) << "not back in the menu";
    program.tap("Escape");
    EXPECT_EQ(program.waitForExit(10s), 0);
}

} // namespace
} // namespace e2e
