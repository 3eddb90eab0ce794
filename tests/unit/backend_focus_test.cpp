// Losing the focus lets go of everything held, in the core, for every platform: what goes up while
// another window (or page) has the focus is never reported, so a key held when the focus went and
// released elsewhere is up when it comes back, and nothing moves by itself.
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "compat/raylib/platform.h"
#include "raylib.h"
#include "tests/support/scripted_platform.h"

namespace
{

class BackendFocus : public testing::Test
{
  protected:
    BackendFocus()
    {
        scripted::reset();
        InitWindow(768, 816, "test");
    }
    ~BackendFocus() override
    {
        CloseWindow();
    }

    static void frame()
    {
        BeginDrawing();
        EndDrawing();
    }

    static void queue(std::function<void()> report)
    {
        scripted::queueReport(std::move(report));
    }

    // A key, a pad button, a trigger and a stick, all held.
    static void holdEverything()
    {
        queue([] {
            compat::keyChanged(KEY_RIGHT, true);
            compat::padConnected(0);
            compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, true);
            compat::padAxisMoved(0, GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
            compat::padAxisMoved(0, GAMEPAD_AXIS_LEFT_X, 0.9f);
        });
        frame();
        ASSERT_TRUE(IsKeyDown(KEY_RIGHT));
        ASSERT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
        ASSERT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
    }

    static void expectNothingHeld(const char *when)
    {
        EXPECT_FALSE(IsKeyDown(KEY_RIGHT)) << when;
        EXPECT_FALSE(IsKeyPressed(KEY_RIGHT)) << when;
        EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT)) << when;
        EXPECT_FALSE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT)) << when;
        EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2)) << when;
        EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_TRIGGER), -1) << when;
        EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0) << when;
        EXPECT_TRUE(IsGamepadAvailable(0)) << when << ": the pad stays";
    }
};

TEST_F(BackendFocus, LosingItLetsGoOfKeysAndPadsWithoutAPress)
{
    holdEverything();
    queue([] { compat::focusChanged(false); });
    frame();
    EXPECT_FALSE(IsWindowFocused());
    expectNothingHeld("without the focus");

    // The key and the button went up elsewhere, unreported; the focus comes back.
    queue([] { compat::focusChanged(true); });
    frame();
    expectNothingHeld("back");
    frame();
    expectNothingHeld("a frame later");

    // Pressed again, they are pressed as ever.
    queue([] {
        compat::keyChanged(KEY_RIGHT, true);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, true);
        compat::padAxisMoved(0, GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    });
    frame();
    EXPECT_TRUE(IsKeyPressed(KEY_RIGHT));
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
}

// A press that came before the focus went, in the same frame, is still that frame's press: the loss
// takes away what is held, not what happened.
TEST_F(BackendFocus, APressBeforeTheLossInTheSameFrameStays)
{
    queue([] {
        compat::keyChanged(KEY_SPACE, true);
        compat::focusChanged(false);
    });
    frame();
    EXPECT_TRUE(IsKeyPressed(KEY_SPACE));
    EXPECT_FALSE(IsKeyDown(KEY_SPACE));
}

// A key still held when the focus comes back, which the platform finds down (keyHeld), is down
// without a press; one whose going down is seen after the return is a press.
TEST_F(BackendFocus, AKeyHeldOnReturnIsDownWithoutAPress)
{
    holdEverything();
    queue([] { compat::focusChanged(false); });
    frame();
    queue([] {
        compat::focusChanged(true);
        compat::keyHeld(KEY_RIGHT);
    });
    frame();
    EXPECT_TRUE(IsKeyDown(KEY_RIGHT));
    EXPECT_FALSE(IsKeyPressed(KEY_RIGHT));
}

} // namespace
