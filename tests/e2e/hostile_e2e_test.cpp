// The program under conditions a player's desktop can impose: extreme window sizes, the process
// stopped and resumed, the window closed from outside in every state, and a check that nothing is
// opened (files or sockets) once the program runs.
#include <signal.h>
#include <sys/types.h>

#include <array>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{
namespace
{

bool showsGameOver(const Screenshot &shot)
{
    // "GAME OVER" in black on the light canvas, and nothing of a game's picture.
    const CanvasView view(shot);
    return view.count(0, 154, 512, 186, Rgb{0, 0, 0}, 10) > 150 && near(view.at(8, 8), tinted(245, 245, 245)) &&
           near(view.at(8, 500), tinted(245, 245, 245));
}

class Hostile : public ProgramTest
{
  protected:
    // Pills & Viruses, which draws nothing on the play area and never ends.
    void startPills()
    {
        ASSERT_TRUE(startGame(2, showsEmptyPlayArea));
    }
};

struct SizeCase {
    int width;
    int height;
};

void PrintTo(const SizeCase &size, std::ostream *out)
{
    *out << size.width << "x" << size.height;
}

std::string sizeName(const testing::TestParamInfo<SizeCase> &size)
{
    return testing::PrintToString(size.param);
}

class HostileSizes : public Hostile, public testing::WithParamInterface<SizeCase>
{
};

TEST_P(HostileSizes, KeepTheCanvasLetterboxedAndThePointerMapped)
{
    const SizeCase size = GetParam();
    program.resize(size.width, size.height);
    Screenshot shot;
    ASSERT_TRUE(program.waitFor(
        [&](const Screenshot &s) {
            return s.width == size.width && s.height == size.height && selectedRow(s) == 0 &&
                   near(CanvasView(s).at(256, 300), tinted(245, 245, 245));
        },
        10s, &shot));

    // Where the letterbox puts the canvas: the first and last canvas columns are light, the bars
    // beside them black.
    EXPECT_EQ(letterboxProblems(shot), "");

    // The pointer over the middle of row 3's name (canvas y 240) selects it, wherever the canvas now lies.
    const Letterbox box = letterboxOf(size.width, size.height);
    program.movePointer(size.width / 2, box.top + static_cast<int>(240 * box.scale));
    EXPECT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 3; }, 10s));
}

INSTANTIATE_TEST_SUITE_P(Extremes, HostileSizes,
                         testing::Values(SizeCase{512, 544}, SizeCase{3000, 3000}, SizeCase{3000, 600}), sizeName);

// A key or a button let go again before the program's next frame began still counts as a press: a
// quick tap is never lost, whatever the frame rate.
TEST_F(Hostile, AKeyOrAClickLetGoBeforeTheNextFrameStillCounts)
{
    program.tapAtOnce("Down");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 1; })) << "a quick Down was lost";
    program.tapAtOnce("Down");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 2; })) << "a quick Down was lost";
    // The pointer over row 2's name (canvas y 200; the window shows the canvas at scale 1.5), then a
    // quick click there starts Pills & Viruses.
    program.movePointer(384, 300);
    program.clickAtOnce();
    EXPECT_TRUE(program.waitFor(showsEmptyPlayArea)) << "a quick click was lost";
}

// Cases about the Linux program's process (signals, strace): a suite whose name ends in "OnLinux",
// which the Windows program's suite leaves out.
using HostileOnLinux = Hostile;

TEST_F(HostileOnLinux, AStoppedAndResumedProcessRunsTheLongFrameAsSteps)
{
    // The snake heads for the top wall, at most 15 cells of 0.15 s away. Stopped for 3 s right
    // after the first key, the next frame is at least 3 s long and runs every step that fits in it,
    // so the game ends as soon as the process runs again.
    ASSERT_TRUE(startGame(0, showsSnakeBoard));
    program.tap("Up");
    kill(program.pid(), SIGSTOP);
    const auto resumed = std::chrono::steady_clock::now() + 3s;
    std::this_thread::sleep_until(resumed);
    kill(program.pid(), SIGCONT);
    ASSERT_TRUE(program.waitFor(showsGameOver, 10s)) << "no game-over screen after the long frame";
    EXPECT_LT(std::chrono::steady_clock::now() - resumed, 1500ms) << "the long frame was not run at once";
    program.tap("Return");
    ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) == 0; }));
    program.tap("Escape");
    EXPECT_EQ(program.waitForExit(), 0);
}

enum class ShellScreen { Menu, Playing, Paused, GameOver };

void PrintTo(ShellScreen screen, std::ostream *out)
{
    constexpr std::array<const char *, 4> screenNames{"Menu", "Playing", "Paused", "GameOver"};
    *out << screenNames[static_cast<std::size_t>(screen)];
}

std::string screenName(const testing::TestParamInfo<ShellScreen> &screen)
{
    return testing::PrintToString(screen.param);
}

class HostileClose : public Hostile, public testing::WithParamInterface<ShellScreen>
{
  protected:
    void reach(ShellScreen screen)
    {
        switch (screen) {
        case ShellScreen::Menu:
            break;
        case ShellScreen::Playing:
            startPills();
            break;
        case ShellScreen::Paused:
            startPills();
            program.tap("p");
            ASSERT_TRUE(program.waitFor(showsPauseScreen));
            break;
        case ShellScreen::GameOver:
            ASSERT_TRUE(startGame(0, showsSnakeBoard));
            program.tap("Up");
            ASSERT_TRUE(program.waitFor(showsGameOver, 10s));
            break;
        }
    }
};

TEST_P(HostileClose, ClosingTheWindowEndsTheProgramWithExitCodeZero)
{
    reach(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    program.requestClose();
    EXPECT_EQ(program.waitForExit(), 0) << program.standardError();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, HostileClose,
                         testing::Values(ShellScreen::Menu, ShellScreen::Playing, ShellScreen::Paused,
                                         ShellScreen::GameOver),
                         screenName);

// strace attached to the running program: after start-up it opens nothing, files or sockets.
TEST_F(HostileOnLinux, OpensNoFilesAndNoSocketsAfterStartUp)
{
    const std::string log = "/tmp/vostrelin-e2e-strace-" + std::to_string(program.pid()) + ".txt";
    const std::string command = "strace -f -qq -o " + log +
                                " -e trace=open,openat,openat2,creat,socket,connect,bind,accept,accept4 -p " +
                                std::to_string(program.pid()) + " &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // strace is attached once the program shows a tracer.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool traced = false;
    while (!traced && std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(program.pid()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("TracerPid:", 0) == 0 && std::stoi(line.substr(10)) != 0) {
                traced = true;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(traced) << "strace did not attach (is the strace package installed?)";

    // Every screen: each game started, paused and left, the counter, the menu, quit.
    program.tap("f");
    for (int row = 0; row < 4; ++row) {
        if (row > 0) {
            ASSERT_TRUE(selectRow("Down", row));
        }
        program.tap("Return");
        ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return selectedRow(s) < 0; }));
        program.tap("p");
        ASSERT_TRUE(program.waitFor(showsPauseScreen));
        program.tap("Escape");
        ASSERT_TRUE(program.waitFor([](const Screenshot &s) { return !showsPauseScreen(s); }));
        program.tap("Escape");
        ASSERT_TRUE(program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; }));
    }
    program.tap("Escape");
    ASSERT_EQ(program.waitForExit(), 0);

    // strace ends with the program; its log then holds every call it saw.
    std::this_thread::sleep_for(200ms);
    std::ifstream in(log);
    std::stringstream calls;
    calls << in.rdbuf();
    std::string opened;
    std::string line;
    while (std::getline(calls, line)) {
        // Exit notices and the second halves of interrupted calls are not calls of their own.
        if (line.find("+++") == std::string::npos && line.find("---") == std::string::npos &&
            line.find("resumed>") == std::string::npos) {
            opened += line + "\n";
        }
    }
    std::remove(log.c_str());
    EXPECT_TRUE(opened.empty()) << opened;
}

} // namespace
} // namespace e2e
