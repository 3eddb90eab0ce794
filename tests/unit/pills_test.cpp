/*
 * Plays the Pills game with frame times supplied, and draw calls recorded, by the fake raylib.
 * Game time is the sum of the frame times handed out, so a test picks a step and knows which
 * status text must follow. pillsInit has to come before the first frame, and the drawing test also
 * builds the UI font before it measures or draws.
 */
#include <string>

#include <gtest/gtest.h>

#include "games/pills/pills.h"
#include "shell/canvas.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_raylib.h"

namespace
{

void playFrames(PillsState &state, int frames, float dt)
{
    fake::setFrameTime(dt);
    for (int i = 0; i < frames; ++i) {
        EXPECT_FALSE(pillsUpdate(state));
        fake::endFrame();
    }
}

TEST(Pills, CountsTimeAndNeverEnds)
{
    PillsState state{};
    pillsInit(state);
    // Three steps of 3.29 add up to 9.87, which the status text shows with one decimal as 9.9.
    playFrames(state, 3, 3.29f);
    EXPECT_NEAR(state.time, 9.87f, 1e-5f);
    EXPECT_STREQ(pillsStatusText(state), "Time: 9.9   Points: 0 ");
}

TEST(Pills, InitStartsAgainFromZero)
{
    PillsState state{};
    pillsInit(state);
    playFrames(state, 10, 0.5f);
    state.points = 7;
    pillsInit(state);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.points, 0);
    EXPECT_STREQ(pillsStatusText(state), "Time: 0.0   Points: 0 ");
}

TEST(Pills, DrawsItsLineInTheStatusStripAndNothingElse)
{
    buildUiFont();
    PillsState state{};
    pillsInit(state);
    // 1.25 is exact in binary and lies halfway between 1.2 and 1.3; the text expected below ends
    // on the even digit, 1.2.
    playFrames(state, 1, 1.25f);
    fake::clearCalls();
    pillsDraw(state);
    ASSERT_EQ(fake::calls().size(), 1u);
    const fake::DrawCall &text = fake::calls()[0];
    EXPECT_EQ(text.kind, fake::Call::Text);
    EXPECT_EQ(text.text, "Time: 1.2   Points: 0 ");
    EXPECT_EQ(text.from.y, 513.0f);
    EXPECT_EQ(text.size, 16.0f);
    EXPECT_EQ(text.color.r, 245);
    // Centred by its measured width, the trailing space included.
    const float width = MeasureTextEx(uiFont, text.text.c_str(), 16, 0).x;
    EXPECT_FLOAT_EQ(text.from.x, (512 - width) * 0.5f);
    EXPECT_GT(width, MeasureTextEx(uiFont, "Time: 1.2   Points: 0", 16, 0).x);
    unloadUiFont();
}

TEST(Pills, FramesAllocateNothing)
{
    PillsState state{};
    pillsInit(state);
    // Recording is off so that the count covers the game's frames and not a growing list of draw
    // calls.
    fake::setRecording(false);
    const auto before = testsupport::allocationCount();
    for (int i = 0; i < 100; ++i) {
        pillsUpdate(state);
        pillsDraw(state);
        pillsStatusText(state);
    }
    EXPECT_EQ(testsupport::allocationCount(), before);
}

} // namespace
