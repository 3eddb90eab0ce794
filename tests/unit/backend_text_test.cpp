// The frame-rate counter as the backend draws it, over a scripted platform: its text in the
// default font at size 20, in the colour of the rate.
#include <algorithm>

#include <gtest/gtest.h>

#include "compat/raylib/backend.h"
#include "raylib.h"
#include "tests/support/named_cases.h"
#include "tests/support/scripted_platform.h"

namespace
{

constexpr int Width = 96;
constexpr int Height = 24;

struct CounterCase : testsupport::NamedCase {
    int rate; // frames a second, which the counter averages over its last 30 frames
    Color colour;
    int firstColumn; // where the counter's pixels begin and end, drawn at (4, 2)
    int endColumn;
};

class FrameRateCounter : public testing::TestWithParam<CounterCase>
{
  protected:
    FrameRateCounter()
    {
        scripted::reset();
        InitWindow(768, 816, "test");
        target = LoadRenderTexture(Width, Height);
    }
    ~FrameRateCounter() override
    {
        UnloadRenderTexture(target);
        CloseWindow();
    }

    RenderTexture2D target{};
};

TEST_P(FrameRateCounter, ShowsTheRateInTheDefaultFontAtSize20InTheColourOfTheRate)
{
    const CounterCase &c = GetParam();
    SetTargetFPS(c.rate); // the scripted clock moves only by the frames' waits
    for (int f = 0; f < 30; ++f) {
        BeginDrawing();
        EndDrawing();
    }
    BeginTextureMode(target);
    ClearBackground(RAYWHITE);
    DrawFPS(4, 2);
    EndTextureMode();

    const compat::TextureSlot *slot = compat::textureSlot(target.texture.id);
    int first = Width;
    int end = 0;
    int top = Height;
    int bottom = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const compat::Pixel p = slot->pixels[static_cast<std::size_t>(y * Width + x)];
            if (p == compat::pixelOf(RAYWHITE)) {
                continue;
            }
            ASSERT_EQ(p, compat::pixelOf(c.colour)) << "at " << x << ", " << y << ": every pixel on or off";
            first = std::min(first, x);
            end = std::max(end, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    EXPECT_EQ(first, c.firstColumn);
    EXPECT_EQ(end, c.endColumn);
    // Digits and capitals fill rows 1 to 7 of the font's 10-pixel cell, twice as large at size 20.
    EXPECT_EQ(top, 2 + 2);
    EXPECT_EQ(bottom, 2 + 16);
}

// At base size 10 the digits, F, P and S are 5 pixels wide and the space 3, and each glyph is
// followed by a gap of 1: at size 20, "60 FPS" is 66 pixels wide, a one-digit rate is padded to
// two places by a space in front, and a 1 is lit only from its second column.
INSTANTIATE_TEST_SUITE_P(Rates, FrameRateCounter,
                         testing::Values(CounterCase{"Fast", 144, LIME, 6, 82}, CounterCase{"Sixty", 60, LIME, 4, 70},
                                         CounterCase{"Thirty", 30, LIME, 4, 70},
                                         CounterCase{"TwentyNine", 29, Color{255, 161, 0, 255}, 4, 70},
                                         CounterCase{"Fifteen", 15, Color{255, 161, 0, 255}, 6, 70},
                                         CounterCase{"Fourteen", 14, RED, 6, 70},
                                         CounterCase{"OneDigit", 9, RED, 12, 66}),
                         testsupport::caseName<CounterCase>);

} // namespace
