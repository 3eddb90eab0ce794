// The fixture of the backend's input tests: a fresh, focused 768 x 816 window over the scripted
// platform for each test, closed after it, and bare frames whose polls deliver the reports queued
// before them, so that a test reads what the program would see in the frame after its reports.
#pragma once

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "raylib.h"
#include "tests/support/scripted_platform.h"

namespace testsupport
{

class ScriptedWindowTest : public testing::Test
{
  protected:
    ScriptedWindowTest()
    {
        scripted::reset();
        InitWindow(768, 816, "test");
    }
    ~ScriptedWindowTest() override
    {
        CloseWindow();
    }

    static void frame()
    {
        BeginDrawing();
        EndDrawing();
    }

    // Made at the next frame's poll, as a platform reports what happened between two frames.
    static void queue(std::function<void()> report)
    {
        scripted::queueReport(std::move(report));
    }
};

} // namespace testsupport
