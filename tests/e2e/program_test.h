// The common frame of an end-to-end test: the program started on the test binary's Xvfb, its
// window focused and the pointer parked off the menu rows, and the screen kept when a check fails.
#pragma once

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
            program.screenshot().savePpm(std::string("/tmp/vostrelin-e2e-") +
                                         testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm");
        }
    }

    // Presses of one key within one frame count once, so each press waits for its effect.
    bool selectRow(const char *key, int row)
    {
        program.tap(key);
        return program.waitFor([row](const Screenshot &s) { return selectedRow(s) == row; });
    }

    Program program;
};

} // namespace e2e
