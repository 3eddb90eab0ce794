// The common frame of an end-to-end test: the program started on the test binary's Xvfb, its
// window focused and the pointer parked off the menu rows, and the screen kept when a check fails;
// for a game's tests, the game started from the menu; for a pad's tests, the program's test build
// with its virtual pad plugged in.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_canvas.h"
#include "tests/e2e/virtual_pad.h"
#include "tests/e2e/x11_session.h"

namespace e2e
{

class ProgramTest : public testing::Test
{
  protected:
    ProgramTest() = default;
    // `command` started instead of the program, with `environment` added to its own.
    ProgramTest(std::vector<std::string> command, std::vector<std::string> environment)
        : program(std::move(command), std::move(environment))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(program.waitForWindow())
            << (program.running() ? "no window yet" : "ended, exit code " + std::to_string(program.waitForExit(0ms)))
            << "; it wrote: " << program.standardError();
        program.focus();
        // A pointer left over a menu row by an earlier test would take the selection.
        program.movePointer(0, 0);
    }

    void TearDown() override
    {
        if (HasFailure() && program.running()) {
            // A parameterised test's name has a slash before its parameter.
            std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '-');
            program.screenshot().savePpm("/tmp/vostrelin-e2e-" + name + ".ppm");
        }
    }

    // Presses of one key within one frame count once, so each press waits for its effect.
    bool selectRow(const char *key, int row)
    {
        program.tap(key);
        return program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; });
    }

    // Starts the game of menu row `row` with Enter and waits until `started` holds; `first` gets
    // the first picture that showed it.
    bool startGame(int row, bool (*started)(const Screenshot &), Screenshot *first = nullptr)
    {
        if (!selectMenuRow(program, row)) {
            return false;
        }
        program.tap("Return");
        return program.waitFor(started, 5s, first);
    }

    Program program;
};

// The frame of one game's tests: the program started as above, the game of menu row `row` started
// from the menu, and its first picture kept in `opening`.
class GameTest : public ProgramTest
{
  protected:
    GameTest(int row, bool (*started)(const Screenshot &)) : row_(row), started_(started) {}

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(startGame(row_, started_, &opening)) << "the game of menu row " << row_ << " did not start";
    }

    Screenshot opening;

  private:
    int row_;
    bool (*started_)(const Screenshot &);
};

// The pad is made before the program, which is told where to find it.
struct WithVirtualPad {
    VirtualPad pad;
};

// The frame of a pad's tests: the program's test build started as above, and its virtual pad
// plugged in once the menu shows, as a pad plugged in while the program runs; for a game's pad
// tests, the game of menu row `row` chosen with the d-pad and started with A.
class PadTest : protected WithVirtualPad, public ProgramTest
{
  protected:
    PadTest(int row = -1, bool (*started)(const Screenshot &) = nullptr)
        : ProgramTest(hostCommand(host().padProgram.empty() ? programPath() : host().padProgram),
                      hostEnvironment(padEnvironment(pad))),
          row_(row), started_(started)
    {
    }

    void SetUp() override
    {
        if (host().padProgram.empty()) {
            GTEST_SKIP() << "no test build with a virtual pad: the program is built over a system raylib";
        }
        ProgramTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        pad.attach();
        if (row_ >= 0) {
            ASSERT_TRUE(startGameWithPad(row_, started_, &opening))
                << "the game of menu row " << row_ << " did not start";
        }
    }

    // Moves the menu's selection to `row` with the d-pad, each press waiting for its effect.
    bool selectRowWithPad(int row)
    {
        Screenshot shot;
        if (!program.waitFor([](const Screenshot &s) { return selectedRow(s) >= 0; }, 5s, &shot)) {
            return false;
        }
        for (int current = selectedRow(shot); current != row;) {
            current = (current + 1) % 4;
            pad.tap("dpdown");
            if (!program.waitFor([current](const Screenshot &s) { return selectedRow(s) == current; })) {
                return false;
            }
        }
        return true;
    }

    bool startGameWithPad(int row, bool (*started)(const Screenshot &), Screenshot *first = nullptr)
    {
        if (!selectRowWithPad(row)) {
            return false;
        }
        pad.tap("a");
        return program.waitFor(started, 5s, first);
    }

    Screenshot opening;

  private:
    static std::vector<std::string> padEnvironment(const VirtualPad &pad)
    {
        std::vector<std::string> environment = host().padEnvironment;
        environment.push_back(pad.environment());
        return environment;
    }

    int row_;
    bool (*started_)(const Screenshot &);
};

} // namespace e2e
