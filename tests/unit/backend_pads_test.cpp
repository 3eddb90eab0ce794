// The backend's pad rules, over a scripted platform that reports pads as a platform does: a press
// is a button going down that was up, once per frame however it was tapped; a pad that goes takes
// its buttons with it; axes stay within -1 to 1; a closed window forgets its pads; every frame reads
// the platform's pads once, before its poll.
#include <functional>
#include <limits>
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

class BackendPads : public testsupport::ScriptedWindowTest
{
};

struct ButtonCase : testsupport::NamedCase {
    std::vector<bool> changes; // of button A on pad 2, between two frames
    // Expected in the frame that takes the changes in; the quiet frame after it must show no press
    // in any case.
    bool pressed;
    // The last state reported, expected after both frames.
    bool down;
};

class PadButtonEvents : public BackendPads, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(PadButtonEvents, BecomeOnePressAndTheLastState)
{
    const ButtonCase &c = GetParam();
    constexpr int Button = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
    // The pad gets a frame of its own, so that it is already present when its button changes
    // arrive.
    queue([] { compat::padConnected(2); });
    frame();
    // All changes land between the same two frames. With true, false, true, false the button ends
    // up, yet one press must still be seen.
    for (const bool down : c.changes) {
        queue([down] { compat::padButtonChanged(2, Button, down); });
    }
    frame();
    EXPECT_EQ(IsGamepadButtonPressed(2, Button), c.pressed);
    EXPECT_EQ(IsGamepadButtonDown(2, Button), c.down);
    EXPECT_FALSE(IsGamepadButtonPressed(1, Button)) << "another pad";
    EXPECT_FALSE(IsGamepadButtonPressed(2, GAMEPAD_BUTTON_RIGHT_FACE_UP)) << "another button";
    frame();
    EXPECT_FALSE(IsGamepadButtonPressed(2, Button)) << "a press lasts one frame";
    EXPECT_EQ(IsGamepadButtonDown(2, Button), c.down);
}

// A tap reads as pressed but not down, so a press cannot be worked out from the final state alone.
// Repeated down reports add no press, and an up report for a button that was already up makes
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadButtonEvents,
    testing::Values(ButtonCase{"Down", {true}, true, true},
                    ButtonCase{"TapBetweenTwoFrames", {true, false}, true, false},
                    ButtonCase{"SampledDownAgainIsOnePress", {true, true, true}, true, true},
                    ButtonCase{"TwoTapsBetweenTwoFramesCountOnce", {true, false, true, false}, true, false},
                    ButtonCase{"UpOnly", {false}, false, false}),
    testsupport::caseName<ButtonCase>);

TEST_F(BackendPads, APadIsThereFromItsConnectionToItsDisconnection)
{
    EXPECT_FALSE(IsGamepadAvailable(0));
    // The connection comes first, because reports for a slot without a pad are dropped.
    queue([] {
        compat::padConnected(0);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_MIDDLE_RIGHT, true);
        compat::padAxisMoved(0, GAMEPAD_AXIS_LEFT_X, 0.75f);
    });
    frame();
    EXPECT_TRUE(IsGamepadAvailable(0));
    EXPECT_FALSE(IsGamepadAvailable(1));
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_MIDDLE_RIGHT));
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0.75f);

    // No button release or axis report accompanies the disconnection: losing the pad alone must
    // clear what it held.
    queue([] { compat::padDisconnected(0); });
    frame();
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_MIDDLE_RIGHT));
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0);

    // Plugged in again, it starts with nothing down and its sticks centred.
    queue([] { compat::padConnected(0); });
    frame();
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_MIDDLE_RIGHT));
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_X), 0);
}

TEST_F(BackendPads, ReportsForASlotWithoutAPadOrOutOfRangeAreDropped)
{
    queue([] {
        compat::padButtonChanged(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, true);
        compat::padAxisMoved(1, GAMEPAD_AXIS_LEFT_Y, 1);
        // Slots run from 0 to 3, so 4 and -1 are the nearest indices outside on either side.
        compat::padConnected(4);
        compat::padConnected(-1);
        // With pad 0 present, the three reports that follow can be refused only for their button
        // or axis index. Raylib numbers buttons 0 to 17 and axes 0 to 5, so 18 and 6 are one past
        // the end.
        compat::padConnected(0);
        compat::padButtonChanged(0, 18, true);
        compat::padButtonChanged(0, -1, true);
        compat::padAxisMoved(0, 6, 1);
    });
    frame();
    EXPECT_FALSE(IsGamepadAvailable(1));
    EXPECT_FALSE(IsGamepadButtonDown(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(1, GAMEPAD_AXIS_LEFT_Y), 0);
    // The getters are given the same bad indices and must answer false or 0 too.
    EXPECT_FALSE(IsGamepadAvailable(4));
    EXPECT_FALSE(IsGamepadAvailable(-1));
    EXPECT_FALSE(IsGamepadButtonDown(0, 18));
    EXPECT_FALSE(IsGamepadButtonPressed(0, -1));
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, 6), 0);
}

struct AxisCase : testsupport::NamedCase {
    int axis;
    float reported;
    float read;
};

class PadAxis : public BackendPads, public testing::WithParamInterface<AxisCase>
{
};

TEST_P(PadAxis, ReadsWithinMinusOneToOne)
{
    const AxisCase &c = GetParam();
    queue([c] {
        compat::padConnected(3);
        compat::padAxisMoved(3, c.axis, c.reported);
    });
    frame();
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(3, c.axis), c.read);
}

// Values outside the range come back as the nearest limit: 1.5 as 1 and -3 as -1. NaN compares
// false with both limits, so comparisons alone would let it through; it has to read as 0.
INSTANTIATE_TEST_SUITE_P(Values, PadAxis,
                         testing::Values(AxisCase{"StickLeft", GAMEPAD_AXIS_LEFT_X, -0.5f, -0.5f},
                                         AxisCase{"StickBeyondOne", GAMEPAD_AXIS_RIGHT_Y, 1.5f, 1},
                                         AxisCase{"StickBelowMinusOne", GAMEPAD_AXIS_LEFT_Y, -3, -1},
                                         AxisCase{"NotANumberIsAtRest", GAMEPAD_AXIS_LEFT_X,
                                                  std::numeric_limits<float>::quiet_NaN(), 0},
                                         AxisCase{"TriggerPulled", GAMEPAD_AXIS_RIGHT_TRIGGER, 1, 1}),
                         testsupport::caseName<AxisCase>);

// A trigger's axis runs from -1 released to 1 fully pulled, so the 0 that suits a stick would mean
// a trigger pulled half way. The rest value therefore holds even for a slot without a pad.
TEST_F(BackendPads, TriggersRestAtMinusOne)
{
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_TRIGGER), -1) << "no pad";
    queue([] { compat::padConnected(0); });
    frame();
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_LEFT_TRIGGER), -1);
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_TRIGGER), -1);
    EXPECT_FLOAT_EQ(GetGamepadAxisMovement(0, GAMEPAD_AXIS_RIGHT_X), 0);
}

// A trigger's button is worked by its axis alone, the same on every platform: down from half way
// in, up again only below a quarter of the way, one press however the trigger went between frames.
struct TriggerCase : testsupport::NamedCase {
    // Each inner list is delivered ahead of one frame. The other two lists are indexed by the same
    // frame number and need an entry for each.
    std::vector<std::vector<float>> frames; // the right trigger's axis reports before each frame
    std::vector<bool> down;                 // its button after each frame
    // True just for the frame in which the button went down, not while it is held.
    std::vector<bool> pressed;
};

class TriggerButtons : public BackendPads, public testing::WithParamInterface<TriggerCase>
{
};

TEST_P(TriggerButtons, FollowTheTriggerAxis)
{
    const TriggerCase &c = GetParam();
    constexpr int Button = GAMEPAD_BUTTON_RIGHT_TRIGGER_2;
    queue([] { compat::padConnected(1); });
    frame();
    ASSERT_FALSE(IsGamepadButtonDown(1, Button)) << "a new pad's triggers are released";
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        for (const float value : c.frames[f]) {
            queue([value] { compat::padAxisMoved(1, GAMEPAD_AXIS_RIGHT_TRIGGER, value); });
        }
        frame();
        EXPECT_EQ(IsGamepadButtonDown(1, Button), c.down[f]) << "after frame " << f;
        EXPECT_EQ(IsGamepadButtonPressed(1, Button), c.pressed[f]) << "after frame " << f;
        EXPECT_FALSE(IsGamepadButtonDown(1, GAMEPAD_BUTTON_LEFT_TRIGGER_2)) << "the other trigger";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerButtons,
    testing::Values(
        TriggerCase{"PulledAllTheWay", {{1}, {1}, {-1}}, {true, true, false}, {true, false, false}},
        TriggerCase{"HalfWayIsDown", {{platform::TriggerPressedAt}}, {true}, {true}},
        TriggerCase{"JustShortOfHalfWayIsUp", {{platform::TriggerPressedAt - 0.01f}}, {false}, {false}},
        // Between the two points the button stays as it was: a trigger wavering there does not chatter.
        TriggerCase{"HeldBetweenThePointsStaysDown",
                    {{0.5f}, {-0.2f}, {0.1f}, {-0.4f}, {platform::TriggerReleasedAt}, {-0.51f}},
                    {true, true, true, true, true, false},
                    {true, false, false, false, false, false}},
        TriggerCase{
            "RisingBetweenThePointsStaysUp", {{-0.6f}, {-0.3f}, {-0.1f}}, {false, false, false}, {false, false, false}},
        TriggerCase{"PulledAndLetGoBetweenTwoFramesIsOnePress", {{1, -1, 1, -1}}, {false}, {true}},
        TriggerCase{
            "NotANumberIsReleased", {{1}, {std::numeric_limits<float>::quiet_NaN()}}, {true, false}, {true, false}}),
    testsupport::caseName<TriggerCase>);

// A platform that reports the trigger buttons itself (a browser's standard mapping has them) changes
// nothing: the core's rule is the only one.
TEST_F(BackendPads, TriggerButtonReportsAreDropped)
{
    queue([] {
        compat::padConnected(0);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2, true);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2, true);
    });
    frame();
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2));
    EXPECT_FALSE(IsGamepadButtonPressed(0, GAMEPAD_BUTTON_RIGHT_TRIGGER_2));

    // The axis pulls the left trigger down, and the button report saying it is up must not release
    // it.
    queue([] {
        compat::padAxisMoved(0, GAMEPAD_AXIS_LEFT_TRIGGER, 1);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2, false);
    });
    frame();
    EXPECT_TRUE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_2));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_TRIGGER_1)) << "the shoulder button is its own";
}

// What each frame asks of the platform's pads, frame by frame, as pads come and go: one call a
// frame, a read only while a pad is held. A look is the least a platform does to notice a pad
// plugged in, so a frame without a pad that read the pads, or looked twice, would pay for pads
// that are not there.
// Which pads to read, and how little to do while none is plugged in, is the platform's to know: the
// core asks once a frame whatever it holds.
TEST_F(BackendPads, EveryFrameReadsThePadsOnce)
{
    struct Step {
        const char *what;
        std::function<void()> report; // made at the frame's poll, after the frame's read of the pads
    };
    const std::vector<Step> steps{
        {"no pad", nullptr},
        {"no pad, a key", [] { compat::keyChanged(KEY_SPACE, true); }},
        {"pad 2 comes, seen at the poll", [] { compat::padConnected(2); }},
        {"pad 2 held", [] { compat::padButtonChanged(2, GAMEPAD_BUTTON_RIGHT_FACE_DOWN, true); }},
        {"pad 0 comes too", [] { compat::padConnected(0); }},
        {"pad 2 goes", [] { compat::padDisconnected(2); }},
        {"pad 0 held", nullptr},
        {"pad 0 goes", [] { compat::padDisconnected(0); }},
        {"no pad again", nullptr},
        {"a report for an empty slot", [] { compat::padButtonChanged(1, GAMEPAD_BUTTON_MIDDLE, true); }},
        {"still no pad", nullptr},
    };
    for (const Step &step : steps) {
        if (step.report) {
            queue(step.report);
        }
        const int before = scripted::padReads();
        frame();
        EXPECT_EQ(scripted::padReads() - before, 1) << step.what;
    }
}

// A platform that samples its pads reports them at the read, and the poll's reports come after:
// a button sampled down and let go by an event of the same frame's poll is one press, and up.
TEST_F(BackendPads, TheReadOfThePadsComesBeforeThePoll)
{
    constexpr int Button = GAMEPAD_BUTTON_RIGHT_FACE_DOWN;
    queue([] { compat::padConnected(1); });
    frame();
    scripted::queuePadReport([] { compat::padButtonChanged(1, Button, true); });
    queue([] { compat::padButtonChanged(1, Button, false); });
    frame();
    EXPECT_TRUE(IsGamepadButtonPressed(1, Button));
    EXPECT_FALSE(IsGamepadButtonDown(1, Button)) << "the poll's release came before the read's press";
}

TEST_F(BackendPads, AClosedWindowForgetsItsPads)
{
    queue([] {
        compat::padConnected(0);
        compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_FACE_UP, true);
    });
    frame();
    ASSERT_TRUE(IsGamepadAvailable(0));
    CloseWindow();
    InitWindow(768, 816, "test");
    EXPECT_FALSE(IsGamepadAvailable(0));
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_FACE_UP));
    queue([] { compat::padButtonChanged(0, GAMEPAD_BUTTON_LEFT_FACE_UP, true); });
    frame();
    EXPECT_FALSE(IsGamepadButtonDown(0, GAMEPAD_BUTTON_LEFT_FACE_UP)) << "the new window has no pad in slot 0";
}

} // namespace
