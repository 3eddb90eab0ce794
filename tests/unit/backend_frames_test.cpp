// The backend's shared code through raylib.h, over a scripted platform: what a frame costs when
// nothing changed, what it reports when something did, how a frame is timed and how key events
// become presses.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "backend.h"
#include "raylib.h"
#include "scripted_platform.h"

namespace
{

using scripted::bandsOf;

constexpr int Width = 64;
constexpr int Height = 48;

class BackendFrames : public testing::Test
{
  protected:
    BackendFrames()
    {
        scripted::reset();
        InitWindow(768, 816, "test");
        target = LoadRenderTexture(Width, Height);
        SetTargetFPS(100);
    }
    ~BackendFrames() override
    {
        UnloadRenderTexture(target);
        CloseWindow();
    }

    // One frame as the shell draws it: into the target, then the target into the window.
    template <typename Draw> void frame(Draw draw)
    {
        BeginTextureMode(target);
        ClearBackground(RAYWHITE);
        draw();
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(target.texture, Rectangle{0, 0, Width, -Height}, Rectangle{0, 0, 768, 576}, Vector2{0, 0}, 0,
                       RAYWHITE);
        EndDrawing();
    }

    const scripted::Presented &last() const
    {
        return scripted::presents().back();
    }

    compat::Pixel pixel(int x, int y)
    {
        const compat::TextureSlot *slot = compat::textureSlot(target.texture.id);
        return slot->pixels[static_cast<std::size_t>(y * Width + x)];
    }

    RenderTexture2D target{};
};

TEST_F(BackendFrames, AFrameThatDrawsWhatTheLastDrewChangesNoPixelAndNoVersion)
{
    const auto draw = [] { DrawRectangle(4, 4, 8, 8, DARKPURPLE); };
    frame(draw);
    const std::uint64_t version = last().version;
    EXPECT_EQ(bandsOf(last().rows), "0-48") << "the first picture is all new";

    frame(draw);
    EXPECT_EQ(last().version, version);
    EXPECT_TRUE(last().rows.empty());
    EXPECT_EQ(pixel(5, 5), compat::pixelOf(DARKPURPLE));
}

TEST_F(BackendFrames, AChangedFrameReportsTheRowsItChanged)
{
    frame([] { DrawRectangle(4, 2, 8, 8, BLACK); });
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 40, 2, 3, RED);
    });
    EXPECT_EQ(bandsOf(last().rows), "40-43");

    const std::uint64_t version = last().version;
    frame([] { DrawRectangle(4, 3, 8, 8, BLACK); }); // moved one row down, the red gone
    EXPECT_GT(last().version, version);
    EXPECT_EQ(bandsOf(last().rows), "2-11 40-43") << "the square's top and bottom rows are near: one band";
}

TEST_F(BackendFrames, OnlyTheRowsWhoseCallsChangedAreDrawnAgain)
{
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 40, 2, 3, RED);
    });
    // A mark that no call makes: a row drawn again loses it.
    compat::textureSlot(target.texture.id)->pixels[static_cast<std::size_t>(20 * Width + 50)] = 0xFF123456u;
    frame([] {
        DrawRectangle(4, 2, 8, 8, BLACK);
        DrawRectangle(30, 41, 2, 3, RED);
    });
    EXPECT_EQ(bandsOf(last().rows), "40-44");
    EXPECT_EQ(pixel(50, 20), 0xFF123456u) << "row 20 was not drawn again";
    EXPECT_EQ(pixel(30, 40), compat::pixelOf(RAYWHITE));
    EXPECT_EQ(pixel(30, 43), compat::pixelOf(RED));
}

// Frames that keep most of their calls and change a few, drawn by rows, give the same pixels as
// the same frames drawn whole.
TEST_F(BackendFrames, DrawingChangedRowsGivesThePictureOfDrawingItAll)
{
    const RenderTexture2D whole = LoadRenderTexture(Width, Height);
    Font font = GetFontDefault();
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int f = 0; f < 60; ++f) {
        const int moving = next(Height);
        const int text = next(Height);
        const auto draw = [&] {
            ClearBackground(RAYWHITE);
            DrawRectangle(0, 10, Width, 6, DARKGRAY);
            DrawRectangleRec(
                Rectangle{static_cast<float>(next(Width)) * 0.5f, static_cast<float>(moving) - 0.5f, 7.5f, 5.25f},
                Color{200, 0, 0, 160});
            DrawCircleV(Vector2{20, static_cast<float>(moving)}, 6, LIME);
            DrawLineEx(Vector2{0, 0}, Vector2{static_cast<float>(Width), static_cast<float>(moving)}, 2, PURPLE);
            DrawRectangleGradientH(8, text, 30, 4, BLACK, WHITE);
            DrawTextEx(font, f % 2 == 0 ? "12.3" : "12.4", Vector2{5, static_cast<float>(text)}, 12, 1, BLACK);
        };
        const unsigned kept = seed;
        BeginTextureMode(target);
        draw();
        EndTextureMode();
        seed = kept;
        BeginTextureMode(whole);
        ClearBackground(BLACK); // a different list each time: drawn whole
        EndTextureMode();
        BeginTextureMode(whole);
        draw();
        EndTextureMode();
        ASSERT_EQ(compat::textureSlot(target.texture.id)->pixels, compat::textureSlot(whole.texture.id)->pixels)
            << "frame " << f;
    }
    UnloadRenderTexture(whole);
}

TEST_F(BackendFrames, WithoutAClearFirstEveryFrameDrawsOverTheLast)
{
    const auto translucent = [this] {
        BeginTextureMode(target);
        DrawRectangle(0, 0, 1, 1, Color{0, 0, 0, 128});
        EndTextureMode();
    };
    frame([] {});
    translucent();
    const compat::Pixel once = pixel(0, 0);
    translucent();
    EXPECT_NE(pixel(0, 0), once) << "the same list, drawn again over its own result, darkens";
}

TEST_F(BackendFrames, AListTooLongToKeepIsStillDrawnInFull)
{
    const auto many = [] {
        for (int i = 0; i < compat::MaxDrawCommands + 100; ++i) {
            DrawRectangle(i % Width, (i / Width) % Height, 1, 1, BLACK);
        }
    };
    frame(many);
    EXPECT_EQ(pixel(0, 0), compat::pixelOf(BLACK));
    EXPECT_EQ(pixel(Width - 1, Height - 1), compat::pixelOf(BLACK));
    const std::uint64_t version = last().version;
    frame(many);
    EXPECT_GT(last().version, version) << "drawn in parts, so not known to be unchanged";
}

TEST_F(BackendFrames, TheScreenGetsItsClearColourAndTheCanvasCopy)
{
    frame([] {});
    const compat::ScreenFrame &screen = last().frame;
    EXPECT_TRUE((screen.clear == BLACK));
    ASSERT_EQ(screen.copyCount, 1);
    EXPECT_EQ(screen.copies[0].texture, target.texture.id);
    EXPECT_TRUE((screen.copies[0].dest == Rectangle{0, 0, 768, 576}));
    EXPECT_TRUE((screen.copies[0].tint == RAYWHITE));
}

TEST_F(BackendFrames, AFrameWaitsForItsDeadlineAndItsTimeIncludesTheWait)
{
    scripted::advance(0.003);
    frame([] {});
    ASSERT_EQ(scripted::waits().size(), 1u);
    EXPECT_DOUBLE_EQ(scripted::waits()[0], 0.01);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "the work and the wait";
}

TEST_F(BackendFrames, ALateWakeUpShortensTheNextWaitSoTheRateHolds)
{
    scripted::setWakeLateness(0.002);
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.012f);
    for (int i = 0; i < 3; ++i) {
        frame([] {});
        EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "frame " << i;
    }
    EXPECT_EQ(scripted::waits(), (std::vector<double>{0.01, 0.02, 0.03, 0.04}));
}

TEST_F(BackendFrames, AFrameThatRanLongStartsTheStepsAgainFromItsEnd)
{
    frame([] {});
    scripted::advance(0.035); // three and a half frames of work
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.035f);
    EXPECT_EQ(scripted::waits().size(), 1u) << "no wait after a long frame";
    frame([] {});
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.01f) << "and no short frames to make up for it";
    EXPECT_DOUBLE_EQ(scripted::waits().back(), 0.055);
}

TEST_F(BackendFrames, AStillFrameAllocatesNothing)
{
    const auto draw = [] {
        DrawRectangle(4, 4, 8, 8, DARKPURPLE);
        DrawCircleV(Vector2{30, 30}, 5, LIME);
        DrawLineEx(Vector2{1, 1}, Vector2{40, 20}, 3, GRAY);
    };
    frame(draw);
    frame(draw);
    scripted::reset(); // the scripted platform's own records grow; start them anew
    const auto before = testsupport::allocationCount();
    frame(draw);
    frame([] { DrawRectangle(5, 4, 8, 8, DARKPURPLE); });
    const auto allocations = testsupport::allocationCount() - before;
    EXPECT_LE(allocations, 2u) << "only the scripted platform's records";
}

struct KeyCase {
    const char *name;
    std::vector<std::pair<int, bool>> events; // between two frames
    bool pressed;
    bool down;
};

void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class KeyEvents : public BackendFrames, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyEvents, BecomeOnePressAndTheLastState)
{
    const KeyCase &c = GetParam();
    frame([] {});
    for (const auto &[key, down] : c.events) {
        scripted::queueKey(key, down);
    }
    frame([] {});
    EXPECT_EQ(IsKeyPressed(KEY_SPACE), c.pressed);
    EXPECT_EQ(IsKeyDown(KEY_SPACE), c.down);
    frame([] {});
    EXPECT_FALSE(IsKeyPressed(KEY_SPACE)) << "a press lasts one frame";
    EXPECT_EQ(IsKeyDown(KEY_SPACE), c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEvents,
    testing::Values(KeyCase{"Down", {{KEY_SPACE, true}}, true, true},
                    KeyCase{"QuickTapWithinOneFrame", {{KEY_SPACE, true}, {KEY_SPACE, false}}, true, false},
                    KeyCase{
                        "AutoRepeatIsOnePress", {{KEY_SPACE, true}, {KEY_SPACE, true}, {KEY_SPACE, true}}, true, true},
                    KeyCase{"TwoTapsWithinOneFrameCountOnce",
                            {{KEY_SPACE, true}, {KEY_SPACE, false}, {KEY_SPACE, true}, {KEY_SPACE, false}},
                            true,
                            false},
                    KeyCase{"UpOnly", {{KEY_SPACE, false}}, false, false}),
    [](const testing::TestParamInfo<KeyCase> &row) { return std::string(row.param.name); });

TEST(BackendWindow, AWindowThatCannotOpenLeavesNothingReady)
{
    scripted::reset();
    scripted::failToOpen(true);
    InitWindow(768, 816, "test");
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose());
    EXPECT_EQ(LoadRenderTexture(8, 8).id, 0u) << "textures need a window";
    CloseWindow();
    scripted::failToOpen(false);
}

} // namespace
