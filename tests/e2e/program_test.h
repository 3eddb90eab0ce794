// The common frame of an end-to-end test: the program started on the test binary's Xvfb, its
// window focused and the pointer parked off the menu rows, and the screen kept when a check fails;
// for a game's tests, the game started from the menu.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "e2e_canvas.h"
#include "x11_session.h"

namespace e2e
{

class ProgramTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.waitForWindow()) << program.standardError();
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

} // namespace e2e
