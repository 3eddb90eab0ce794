// Losing the focus lets go of everything held, in the core, for every platform: what goes up while
// another window (or page) has the focus is never reported, so a key held when the focus went and
// released elsewhere is up when it comes back, and nothing moves by itself.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compat/raylib/platform.h"
#include "raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/scripted_window.h"

namespace
{

class BackendFocus : public testsupport::ScriptedWindowTest
{
  protected:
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

// A pad that is sampled (the browser's, XInput's) reports a button as it stands at every sample:
// one still held through a focus loss comes down again at the first poll after the return, with no
// report of it going up. It was held all along, so it is down without a press, and Start held while
// the player was away does not resume the paused game. Each step below is a report that the next
// frame's poll makes, or a frame; "returnsBetween" is the focus coming back between two frames, from
// a callback, as a page's comes.
struct ReturnCase : testsupport::NamedCase {
    bool heldWhenItWent;
    std::vector<std::string> steps; // "returns", "returnsBetween", "down", "up" or "frame"
    bool pressed;                   // in any frame after the focus went
    bool down;                      // at the end
};

class PadButtonThroughAFocusLoss : public BackendFocus, public testing::WithParamInterface<ReturnCase>
{
};

TEST_P(PadButtonThroughAFocusLoss, IsHeldWithoutAPressWhenReportedDownAgain)
{
    constexpr int Start = GAMEPAD_BUTTON_MIDDLE_RIGHT;
    const ReturnCase &c = GetParam();
    queue([] { compat::padConnected(0); });
    frame();
    if (c.heldWhenItWent) {
        queue([] { compat::padButtonChanged(0, Start, true); });
        frame();
        ASSERT_TRUE(IsGamepadButtonDown(0, Start));
    }
    queue([] { compat::focusChanged(false); });
    frame();
    ASSERT_FALSE(IsGamepadButtonDown(0, Start)) << "let go of with the focus";
    bool pressed = false;
    for (const std::string &step : c.steps) {
        if (step == "frame") {
            frame();
            pressed = pressed || IsGamepadButtonPressed(0, Start);
        } else if (step == "returnsBetween") {
            compat::focusChanged(true);
        } else if (step == "returns") {
            queue([] { compat::focusChanged(true); });
        } else {
            queue([down = step == "down"] { compat::padButtonChanged(0, Start, down); });
        }
    }
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(IsGamepadButtonDown(0, Start), c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadButtonThroughAFocusLoss,
    testing::Values(
        // A page: the focus comes back between frames, the next poll samples the pad.
        ReturnCase{"SampledAfterAReturnBetweenFrames",
                   true,
                   {"frame", "returnsBetween", "down", "frame", "down", "frame"},
                   false,
                   true},
        // Windows: the focus comes back in the poll's messages, the pads are read after them.
        ReturnCase{"SampledInThePollThatBringsTheFocus", true, {"returns", "down", "frame"}, false, true},
        // A pad sampled while the window had no focus: held then, and still on return.
        ReturnCase{
            "SampledWhileAway", true, {"down", "frame", "down", "frame", "returns", "down", "frame"}, false, true},
        // Let go of away, then pressed on return: that is a press.
        ReturnCase{"ReleasedAwayThenPressed", true, {"up", "frame", "returns", "frame", "down", "frame"}, true, true},
        ReturnCase{"ReleasedAtTheReturnThenPressed", true, {"returns", "up", "frame", "down", "frame"}, true, true},
        // A platform that reports only changes (SDL) says nothing at the return; a later report of
        // the button going down is a press, whether the focus came in a poll or between frames.
        ReturnCase{"NotReportedAtTheReturnThenDown", true, {"returns", "frame", "down", "frame"}, true, true},
        ReturnCase{"NotReportedAfterAReturnBetweenFramesThenDown",
                   true,
                   {"returnsBetween", "frame", "frame", "down", "frame"},
                   true,
                   true},
        // Only a button held when the focus went is taken as held.
        ReturnCase{"UpWhenTheFocusWentAndDownAtTheReturn", false, {"returns", "down", "frame"}, true, true},
        // Let go of, and no report: up on return, as before.
        ReturnCase{"NeverReportedAgain", true, {"returns", "frame", "frame"}, false, false}),
    testsupport::caseName<ReturnCase>);

// The triggers' buttons are worked from their axes, and follow the same rule.
TEST_F(BackendFocus, ATriggerHeldThroughALossIsHeldWithoutAPress)
{
    holdEverything();
    queue([] { compat::focusChanged(false); });
    frame();
    queue([] {
        compat::focusChanged(true);
        compat::padAxisMoved(0, GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    });
    frame();
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
    EXPECT_FALSE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));
}

// A pad that comes while the window has no focus brings no button held from before.
TEST_F(BackendFocus, APadPluggedInAgainAfterALossStartsAfresh)
{
    holdEverything();
    queue([] {
        compat::focusChanged(false);
        compat::padDisconnected(0);
        compat::padConnected(0);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT, true);
    });
    frame();
    EXPECT_TRUE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_LEFT_FACE_RIGHT));
}

} // namespace
