// The input module: which pad inputs stand for which key and where, presses and held buttons by the
// keys' rules, the left stick's thresholds, four pads at once, and a pad pulled out.
#include <array>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "shell/input.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{

using testsupport::caseName;

// Every key that the shell and the games read.
constexpr std::array<int, 12> ProgramKeys = {KEY_UP, KEY_DOWN,   KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_SPACE,
                                             KEY_P,  KEY_ESCAPE, KEY_A,    KEY_D,     KEY_F,     KEY_F11};

// ---- the table: each button and the keys it stands for, anywhere and on the pause screen

struct ButtonCase : testsupport::NamedCase {
    // A raylib GAMEPAD_BUTTON value, pressed on one pad while the others stay unplugged.
    int button;
    std::set<int> keys;      // anywhere
    // The complete set for that screen, not just what it adds. In the table it contains all of
    // keys, and only B has something extra: Esc.
    std::set<int> pauseKeys; // asked with Screen::Pause
};

class PadButton : public testing::TestWithParam<ButtonCase>
{
};

// For every key of the program: pressed while the button goes down, and held while it stays down,
// on pad 2 alone; and on no other key.
TEST_P(PadButton, StandsForItsKeysAndNoOther)
{
    const ButtonCase &c = GetParam();
    fake::connectPad(2);
    input::startFrame();
    // The press comes after startFrame and must be seen without another one, so pressed and down
    // have to notice a button that changes within the frame.
    fake::pressPad(2, c.button);
    for (const int key : ProgramKeys) {
        // Comparing with contains covers both directions: keys in the set must answer true and the
        // remaining program keys false.
        EXPECT_EQ(input::pressed(key), c.keys.contains(key)) << "key " << key;
        EXPECT_EQ(input::pressed(key, input::Screen::Pause), c.pauseKeys.contains(key)) << "key " << key;
        // Esc is only ever asked as a press.
        if (key != KEY_ESCAPE) {
            EXPECT_EQ(input::down(key), c.keys.contains(key)) << "key " << key;
        }
    }
    // Closes the frame with the button still down, which turns the press into a hold: from here
    // pressed must be false and down true.
    fake::endFrame();
    input::startFrame();
    for (const int key : ProgramKeys) {
        // The pause screen is the widest question, as its keys include those valid anywhere, so
        // one query is enough to show that no press is repeated.
        EXPECT_FALSE(input::pressed(key, input::Screen::Pause)) << "a held button presses once; key " << key;
        if (key != KEY_ESCAPE) {
            EXPECT_EQ(input::down(key), c.keys.contains(key)) << "still held; key " << key;
        }
    }
    // No new frame starts after the release, so down has to turn false within the same frame.
    fake::releasePad(2, c.button);
    for (const int key : ProgramKeys) {
        EXPECT_FALSE(input::down(key)) << "released; key " << key;
    }
}

// Some keys have two buttons, A on X and the left shoulder, D on Y and the right shoulder, and the
// A button stands for two keys. F and F11 are in ProgramKeys but in no row, so no listed button
// may give them. Rows with empty sets keep a button from gaining a meaning unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PadButton,
    testing::Values(ButtonCase{"DpadUp", GAMEPAD_BUTTON_LEFT_FACE_UP, {KEY_UP}, {KEY_UP}},
                    ButtonCase{"DpadDown", GAMEPAD_BUTTON_LEFT_FACE_DOWN, {KEY_DOWN}, {KEY_DOWN}},
                    ButtonCase{"DpadLeft", GAMEPAD_BUTTON_LEFT_FACE_LEFT, {KEY_LEFT}, {KEY_LEFT}},
                    ButtonCase{"DpadRight", GAMEPAD_BUTTON_LEFT_FACE_RIGHT, {KEY_RIGHT}, {KEY_RIGHT}},
                    ButtonCase{"A", GAMEPAD_BUTTON_RIGHT_FACE_DOWN, {KEY_ENTER, KEY_SPACE}, {KEY_ENTER, KEY_SPACE}},
                    ButtonCase{"B", GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, {}, {KEY_ESCAPE}},
                    ButtonCase{"X", GAMEPAD_BUTTON_RIGHT_FACE_LEFT, {KEY_A}, {KEY_A}},
                    ButtonCase{"Y", GAMEPAD_BUTTON_RIGHT_FACE_UP, {KEY_D}, {KEY_D}},
                    ButtonCase{"LeftShoulder", GAMEPAD_BUTTON_LEFT_TRIGGER_1, {KEY_A}, {KEY_A}},
                    ButtonCase{"RightShoulder", GAMEPAD_BUTTON_RIGHT_TRIGGER_1, {KEY_D}, {KEY_D}},
                    ButtonCase{"Start", GAMEPAD_BUTTON_MIDDLE_RIGHT, {KEY_P}, {KEY_P}},
                    ButtonCase{"Back", GAMEPAD_BUTTON_MIDDLE_LEFT, {KEY_ESCAPE}, {KEY_ESCAPE}},
                    ButtonCase{"Guide", GAMEPAD_BUTTON_MIDDLE, {}, {}},
                    ButtonCase{"LeftTrigger", GAMEPAD_BUTTON_LEFT_TRIGGER_2, {}, {}},
                    ButtonCase{"RightTrigger", GAMEPAD_BUTTON_RIGHT_TRIGGER_2, {}, {}},
                    ButtonCase{"LeftThumb", GAMEPAD_BUTTON_LEFT_THUMB, {}, {}},
                    ButtonCase{"RightThumb", GAMEPAD_BUTTON_RIGHT_THUMB, {}, {}}),
    caseName<ButtonCase>);

// ---- presses by the keys' rules

TEST(PadPresses, AButtonTappedBetweenTwoFramesPressesOnceAndIsNotHeld)
{
    fake::connectPad(0);
    input::startFrame();
    fake::endFrame();
    // Down and up again both fall between two startFrame calls, so the button is already up when
    // the frame reads it. The press must survive that, while down reports only the present state.
    fake::pressPad(0, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    fake::releasePad(0, GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    input::startFrame();
    EXPECT_TRUE(input::pressed(KEY_LEFT));
    EXPECT_FALSE(input::down(KEY_LEFT));
    fake::endFrame();
    input::startFrame();
    // The tap belongs to one frame; asked again in the next one it is gone.
    EXPECT_FALSE(input::pressed(KEY_LEFT));
}

TEST(PadPresses, TheKeyboardKeepsItsMeaningWithAPadPluggedIn)
{
    fake::connectPad(0);
    input::startFrame();
    fake::tap(KEY_ESCAPE);
    // Holding sets the key down without a press in this frame, which is why down is true and
    // pressed false for the same key below.
    fake::hold(KEY_DOWN);
    EXPECT_TRUE(input::pressed(KEY_ESCAPE));
    EXPECT_TRUE(input::pressed(KEY_ESCAPE, input::Screen::Pause));
    EXPECT_TRUE(input::down(KEY_DOWN));
    EXPECT_FALSE(input::pressed(KEY_DOWN));
}

// Any of the four pads is in control; a button pressed on two at once is one press.
TEST(PadPresses, EveryOneOfFourPadsPresses)
{
    for (int pad = 0; pad < 4; ++pad) {
        fake::connectPad(pad);
    }
    input::startFrame();
    for (int pad = 0; pad < 4; ++pad) {
        fake::tapPad(pad, GAMEPAD_BUTTON_MIDDLE_RIGHT);
        EXPECT_TRUE(input::pressed(KEY_P)) << "pad " << pad;
        // Ends the frame of the tap, so that the next pad's press is judged on its own and not
        // hidden by this one.
        fake::endFrame();
        input::startFrame();
        EXPECT_FALSE(input::pressed(KEY_P)) << "pad " << pad;
    }
    // Pads are numbered from 0, so 4 is the first number outside the four that are read.
    fake::tapPad(4, GAMEPAD_BUTTON_MIDDLE_RIGHT);
    EXPECT_FALSE(input::pressed(KEY_P)) << "there is no fifth pad";
}

TEST(PadPresses, APadNotPluggedInPressesNothing)
{
    input::startFrame();
    fake::tapPad(1, GAMEPAD_BUTTON_RIGHT_FACE_DOWN);
    fake::movePadAxis(1, GAMEPAD_AXIS_LEFT_X, 1);
    // A second frame start gives the stick its chance to be sampled. Without it the check on
    // KEY_RIGHT would not cover an axis moved after the first startFrame.
    input::startFrame();
    EXPECT_FALSE(input::pressed(KEY_ENTER));
    EXPECT_FALSE(input::pressed(KEY_RIGHT));
}

// ---- the left stick

// The stick's x (or y) at each frame, and what the frame reads of the key it leans to.
struct StickStep {
    // How far the stick leans, without direction: the test multiplies it by the sign of the
    // direction being played.
    float amount;
    bool pressed;
    // Whether the key counts as held in this frame. It can be true without pressed, but in these
    // cases a press comes with down.
    bool down;
};

struct StickCase : testsupport::NamedCase {
    std::vector<StickStep> steps;
};

class StickLean : public testing::TestWithParam<StickCase>
{
};

// Every case is played in each of the four directions, on pad 1, with the other axis at rest.
TEST_P(StickLean, PressesWhenCrossingOutwardAndHoldsUntilItRests)
{
    struct Direction {
        int key;
        int axis;
        // Left and up are the negative ends of their axes, since raylib's y axis grows downward.
        float sign;
    };
    constexpr std::array<Direction, 4> Directions = {
        Direction{KEY_LEFT, GAMEPAD_AXIS_LEFT_X, -1}, Direction{KEY_RIGHT, GAMEPAD_AXIS_LEFT_X, 1},
        Direction{KEY_UP, GAMEPAD_AXIS_LEFT_Y, -1}, Direction{KEY_DOWN, GAMEPAD_AXIS_LEFT_Y, 1}};
    for (const Direction &d : Directions) {
        // All four directions run in one test, so the module and the fake both start afresh;
        // otherwise the lean left by one direction would decide whether the next may press.
        input::reset();
        fake::reset();
        fake::connectPad(1);
        int frame = 0;
        for (const StickStep &step : GetParam().steps) {
            // The axis is set before startFrame, so this position belongs to the frame read below.
            fake::movePadAxis(1, d.axis, d.sign * step.amount);
            input::startFrame();
            EXPECT_EQ(input::pressed(d.key), step.pressed) << "key " << d.key << ", frame " << frame;
            EXPECT_EQ(input::down(d.key), step.down) << "key " << d.key << ", frame " << frame;
            for (const Direction &other : Directions) {
                if (other.key != d.key) {
                    // The other three directions must stay silent, the opposite one on the same
                    // axis included, so a wrong sign or a swapped axis shows up here.
                    EXPECT_FALSE(input::down(other.key) || input::pressed(other.key))
                        << "key " << other.key << ", frame " << frame;
                }
            }
            fake::endFrame();
            ++frame;
        }
    }
}

// A press needs 0.5 or more after the stick has rested at 0.3 or less, and the hold lasts until it
// rests again. Between the two limits the answer depends on earlier frames: 0.45 gives nothing
// after 0.29 but is still held after 0.55. After 0.8, 0.2, 0.4 the next 0.8 presses again, because
// 0.2 was a rest. A stick at 1 in its pad's first frame counts as not yet rested, so it neither
// presses nor holds until it has been at 0.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, StickLean,
    testing::Values(
        StickCase{"RestingOffCentrePressesNothing",
                  {{0.2f, false, false}, {0.29f, false, false}, {0.45f, false, false}, {0.49f, false, false}}},
        StickCase{
            "PressesAtHalfAndHoldsBeyondThePointThree",
            {{0, false, false}, {0.5f, true, true}, {0.9f, false, true}, {0.31f, false, true}, {0.3f, false, false}}},
        StickCase{"AJumpFromRestToFullPresses",
                  {{0, false, false}, {1, true, true}, {1, false, true}, {0, false, false}}},
        StickCase{"WaveringAtTheEdgeDoesNotChatter",
                  {{0, false, false},
                   {0.55f, true, true},
                   {0.45f, false, true},
                   {0.55f, false, true},
                   {0.35f, false, true},
                   {0.6f, false, true}}},
        StickCase{
            "PressesAgainOnlyAfterResting",
            {{0, false, false}, {0.8f, true, true}, {0.2f, false, false}, {0.4f, false, false}, {0.8f, true, true}}},
        StickCase{"PushedWhenThePadCameIsNoPressUntilItRests",
                  {{1, false, false}, {1, false, false}, {0, false, false}, {1, true, true}}}),
    caseName<StickCase>);

TEST(StickLean, AStickPressIsOnePressWithTheDpad)
{
    fake::connectPad(0);
    // This frame sees the stick at rest, which it must have been before a lean can count as a
    // press.
    input::startFrame();
    fake::endFrame();
    fake::movePadAxis(0, GAMEPAD_AXIS_LEFT_Y, 1);
    // Stick and button stand for the same key in the same frame; the two together must still read
    // as an ordinary press and hold.
    fake::tapPad(0, GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    input::startFrame();
    EXPECT_TRUE(input::pressed(KEY_DOWN));
    EXPECT_TRUE(input::down(KEY_DOWN));
}

// ---- pads pulled out

TEST(PadUnplugged, IsTrueOnlyInTheFrameAfterAPadWent)
{
    fake::connectPad(0);
    fake::connectPad(3);
    input::startFrame();
    EXPECT_FALSE(input::padUnplugged());
    // The button is still down when the pad goes, so the check on KEY_RIGHT shows that the hold
    // ends with the pad.
    fake::pressPad(3, GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    fake::disconnectPad(3);
    input::startFrame();
    EXPECT_TRUE(input::padUnplugged());
    EXPECT_FALSE(input::down(KEY_RIGHT)) << "a pad that went holds nothing";
    // The answer compares one frame start with the one before. Pad 3 was already missing at the
    // last one, so nothing counts as unplugged now.
    input::startFrame();
    EXPECT_FALSE(input::padUnplugged());
}

TEST(PadUnplugged, IsFalseWhenNoPadWasThere)
{
    // Records that no pad is there. The next startFrame finds none either, so what happened in
    // between leaves no trace.
    input::startFrame();
    fake::connectPad(1);
    fake::disconnectPad(1);
    input::startFrame();
    EXPECT_FALSE(input::padUnplugged()) << "a pad that came and went between two frames was never there";
}

// A stick held when its pad went is not held by the pad plugged in after it.
TEST(PadUnplugged, APadPluggedInAgainStartsWithItsStickUnarmed)
{
    fake::connectPad(0);
    // At rest in the pad's first frame, so the lean that follows is accepted.
    fake::movePadAxis(0, GAMEPAD_AXIS_LEFT_X, 0);
    input::startFrame();
    fake::movePadAxis(0, GAMEPAD_AXIS_LEFT_X, 1);
    input::startFrame();
    // The rest of the test means something only if the stick really was held before its pad went.
    ASSERT_TRUE(input::down(KEY_RIGHT));
    fake::disconnectPad(0);
    // This frame has to see the pad missing, for that is where what was remembered of its stick is
    // dropped.
    input::startFrame();
    fake::connectPad(0);
    fake::movePadAxis(0, GAMEPAD_AXIS_LEFT_X, 1);
    input::startFrame();
    // The new pad arrives with its stick already pushed over and has not rested yet, so the key is
    // neither held nor pressed.
    EXPECT_FALSE(input::down(KEY_RIGHT));
    EXPECT_FALSE(input::pressed(KEY_RIGHT));
}

} // namespace
