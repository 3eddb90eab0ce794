/*
 * Checks the path from the fixed 512 x 544 canvas to the window and back, and the text drawn on
 * that canvas. letterboxRect works out where the canvas lies in the window; presentCanvas draws
 * into that rectangle, and pointMouseAtCanvas uses it to turn window positions into canvas
 * positions. The text tests build the UI font first, since measuring and drawing both read it, and
 * compare the recorded start of a line with one computed from its measured width.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/canvas.h"
#include "tests/support/draw_calls.h"
#include "tests/support/fake_raylib.h"
#include "tests/support/named_cases.h"

namespace
{

using testsupport::caseName;
using testsupport::sameColour;

// ---- where the canvas goes in the window, and where the mouse points on it

struct WindowCase : testsupport::NamedCase {
    int windowWidth;
    int windowHeight;
    Rectangle canvasInWindow;
    // The negated top left corner of canvasInWindow, in whole window pixels. raylib adds it to the
    // mouse position before it multiplies by the scale.
    Vector2 mouseOffset;
    // Canvas pixels for one window pixel, so the inverse of the factor by which the canvas is
    // enlarged.
    float mouseScale;
    Vector2 windowPoint;
    // Where windowPoint must land. In the wide window (131, 168) becomes (131 - 128, 168) / 1.5,
    // which is (2, 112).
    Vector2 canvasPoint;
};

class Letterbox : public testing::TestWithParam<WindowCase>
{
};

// The smaller of width / 512 and height / 544 sets the size, and the space left over is split
// evenly. At 1024 x 816 the factors are 2 and 1.5, so the canvas is 768 x 816 with bars of (1024 -
// 768) / 2 = 128.
TEST_P(Letterbox, CentresTheCanvasWithItsAspectKept)
{
    const WindowCase &c = GetParam();
    fake::setWindowSize(c.windowWidth, c.windowHeight);
    const Rectangle r = letterboxRect();
    EXPECT_NEAR(r.x, c.canvasInWindow.x, 1e-3f);
    EXPECT_NEAR(r.y, c.canvasInWindow.y, 1e-3f);
    EXPECT_NEAR(r.width, c.canvasInWindow.width, 1e-3f);
    EXPECT_NEAR(r.height, c.canvasInWindow.height, 1e-3f);
}

TEST_P(Letterbox, MapsTheMouseFromWindowToCanvasPixels)
{
    const WindowCase &c = GetParam();
    fake::setWindowSize(c.windowWidth, c.windowHeight);
    pointMouseAtCanvas(letterboxRect());
    // The offset is compared exactly because raylib's SetMouseOffset takes integers; the scale is
    // a quotient and gets the tolerance of a float.
    EXPECT_EQ(fake::mouseOffset().x, c.mouseOffset.x);
    EXPECT_EQ(fake::mouseOffset().y, c.mouseOffset.y);
    EXPECT_FLOAT_EQ(fake::mouseScale().x, c.mouseScale);
    EXPECT_FLOAT_EQ(fake::mouseScale().y, c.mouseScale);

    fake::moveMouse(c.windowPoint.x, c.windowPoint.y);
    const Vector2 p = GetMousePosition();
    EXPECT_NEAR(p.x, c.canvasPoint.x, 1e-3f);
    EXPECT_NEAR(p.y, c.canvasPoint.y, 1e-3f);
}

// 800 x 600: the canvas is 600 high, 512 * 600 / 544 wide, and starts 117.65 pixels from the left.
constexpr float FractionalScale = 600.0f / 544;
// About 564.71, which leaves (800 - 564.71) / 2 = 117.65 on both sides. Window x 117 therefore
// maps to canvas x 0 once the offset is cut to -117.
constexpr float FractionalWidth = 512 * FractionalScale;

INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    testing::Values(
        WindowCase{"InitialWindowIsFilled", 768, 816, {0, 0, 768, 816}, {0, 0}, 1 / 1.5f, {384, 168}, {256, 112}},
        WindowCase{
            "WideWindowHasBarsLeftAndRight", 1024, 816, {128, 0, 768, 816}, {-128, 0}, 1 / 1.5f, {131, 168}, {2, 112}},
        WindowCase{"TallWindowHasBarsAboveAndBelow", 512, 1000, {0, 228, 512, 544}, {0, -228}, 1, {10, 228}, {10, 0}},
        WindowCase{"MinimumWindowIsOneToOne", 512, 544, {0, 0, 512, 544}, {0, 0}, 1, {100, 200}, {100, 200}},
        // The offset is truncated to whole window pixels: -117, not -118.
        WindowCase{"FractionalOffsetIsTruncated",
                   800,
                   600,
                   {(800 - FractionalWidth) * 0.5f, 0, FractionalWidth, 600},
                   {-117, 0},
                   1 / FractionalScale,
                   {117, 600},
                   {0, 544}}),
    caseName<WindowCase>);

TEST(PresentCanvas, DrawsTheCanvasUprightIntoTheLetterboxOverBlackBars)
{
    fake::setWindowSize(1024, 816);
    Canvas canvas = loadCanvas();
    // Drops whatever was recorded up to here, so that the four calls counted below are those of
    // presentCanvas.
    fake::clearCalls();
    presentCanvas(canvas);

    const std::vector<fake::DrawCall> &calls = fake::calls();
    // Has to stop the test on a wrong count, because the lines below index up to calls[3].
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, fake::Call::BeginDrawing);
    EXPECT_EQ(calls[1].kind, fake::Call::ClearBackground);
    // The clear covers the whole window and comes before the texture, which is what makes the bars
    // black.
    EXPECT_TRUE(sameColour(calls[1].color, BLACK));
    EXPECT_EQ(calls[3].kind, fake::Call::EndDrawing);

    const fake::DrawCall &texture = calls[2];
    EXPECT_EQ(texture.kind, fake::Call::Texture);
    EXPECT_EQ(texture.textureId, canvas.target.texture.id);
    // A render texture is stored bottom-up: the negative height turns it the right way round.
    EXPECT_EQ(texture.source.x, 0.0f);
    EXPECT_EQ(texture.source.y, 0.0f);
    EXPECT_EQ(texture.source.width, 512.0f);
    EXPECT_EQ(texture.source.height, -544.0f);
    EXPECT_EQ(texture.rect.x, 128.0f);
    EXPECT_EQ(texture.rect.y, 0.0f);
    EXPECT_EQ(texture.rect.width, 768.0f);
    EXPECT_EQ(texture.rect.height, 816.0f);
    EXPECT_EQ(texture.from.x, 0.0f);
    EXPECT_EQ(texture.from.y, 0.0f);
    EXPECT_TRUE(sameColour(texture.color, RAYWHITE));

    unloadCanvas(canvas);
    EXPECT_EQ(fake::liveTextures(), 0);
}

// ---- the font and centred text

class UiFont : public testing::Test
{
  protected:
    void SetUp() override
    {
        buildUiFont();
    }
    void TearDown() override
    {
        // The bitmap font test unloads the font itself as well, so in that test unloadUiFont runs
        // twice in a row and has to accept it.
        unloadUiFont();
    }

    // The one text drawn by drawCentredText, checked for what every centred text shares.
    static fake::DrawCall drawnAlone(const char *text, float y, float size, Color colour)
    {
        fake::clearCalls();
        drawCentredText(text, y, size, colour);
        const std::vector<fake::DrawCall> &calls = fake::calls();
        EXPECT_EQ(calls.size(), 1u);
        // The ASSERT macros return without a value and so can't be used in a function with a
        // result. The count is checked again by hand to keep calls[0] from being read in an empty
        // list.
        if (calls.size() != 1) {
            return fake::DrawCall{};
        }
        const fake::DrawCall &call = calls[0];
        EXPECT_EQ(call.kind, fake::Call::Text);
        EXPECT_EQ(call.text, text);
        EXPECT_EQ(call.from.y, y);
        EXPECT_EQ(call.size, size);
        EXPECT_TRUE(sameColour(call.color, colour));
        EXPECT_EQ(call.textureId, uiFont.texture.id);
        // Handed back as a copy, because the reference points into the fake's list, which the next
        // clearCalls empties.
        return call;
    }
};

TEST_F(UiFont, IsABitmapFontOfThePrintableAsciiRangeAt64Pixels)
{
    EXPECT_EQ(uiFont.baseSize, 64);
    // The characters from 32 to 126 make 95 glyphs, so '~' sits at index 126 - 32 = 94. A smaller
    // count would make the indexing below invalid.
    ASSERT_EQ(uiFont.glyphCount, 95);
    EXPECT_EQ(uiFont.glyphPadding, 4);
    EXPECT_EQ(uiFont.glyphs[0].value, ' ');
    EXPECT_EQ(uiFont.glyphs[94].value, '~');
    // The compiled-in font, not the built-in fallback, whose atlas is texture 1.
    EXPECT_GT(uiFont.texture.id, 1u);
    EXPECT_EQ(fake::liveTextures(), 1);

    // Bitmap glyphs: every pixel is either fully opaque or fully clear, never smoothed.
    const Image &a = uiFont.glyphs['A' - 32].image;
    ASSERT_NE(a.data, nullptr);
    ASSERT_EQ(a.format, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA);
    const auto *pixels = static_cast<const unsigned char *>(a.data);
    int opaque = 0;
    for (int i = 0; i < a.width * a.height; ++i) {
        // This format stores two bytes for a pixel, grey and then alpha, so the alpha of pixel i
        // is at 2 * i + 1.
        const unsigned char alpha = pixels[2 * i + 1];
        EXPECT_TRUE(alpha == 0 || alpha == 255) << "pixel " << i << " alpha " << int{alpha};
        opaque += alpha == 255 ? 1 : 0;
    }
    // A glyph that is clear all over would pass the loop, so at least one opaque pixel is asked
    // for.
    EXPECT_GT(opaque, 0);

    unloadUiFont();
    EXPECT_EQ(fake::liveTextures(), 0);
}

struct LineCase : testsupport::NamedCase {
    const char *text;
    float y;
    float size;
};

// Takes the parameter through WithParamInterface because UiFont is already a testing::Test;
// TestWithParam would bring in a second one.
class CentredLine : public UiFont, public testing::WithParamInterface<LineCase>
{
};

TEST_P(CentredLine, StartsAtHalfOfWhatTheMeasuredWidthLeaves)
{
    const LineCase &c = GetParam();
    const float width = MeasureTextEx(uiFont, c.text, c.size, 0).x;
    // With a width of 0 the expected start would be 256 for any text, and the check would say
    // nothing about measuring.
    ASSERT_GT(width, 0.0f);
    const fake::DrawCall call = drawnAlone(c.text, c.y, c.size, DARKPURPLE);
    EXPECT_FLOAT_EQ(call.from.x, (512 - width) * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Texts, CentredLine,
                         testing::Values(LineCase{"Heading", "GAME OVER", 154, 32},
                                         LineCase{"StatusLine", "Press Enter to Continue", 202, 16},
                                         // Not rounded: the selected menu row has a fractional size.
                                         LineCase{"FractionalSize", "Charlie", 192, 33.6f}),
                         caseName<LineCase>);

TEST_F(UiFont, AnEmptyTextMeasuresNothingAndSitsInTheMiddle)
{
    EXPECT_EQ(MeasureTextEx(uiFont, "", 16, 0).x, 0.0f);
    // Nothing is subtracted from 512, so the start is 512 * 0.5 = 256. The draw call is still
    // made, as drawnAlone expects exactly one.
    EXPECT_EQ(drawnAlone("", 300, 16, BLACK).from.x, 256.0f);
}

TEST_F(UiFont, ABlockOfLinesIsCentredByItsWidestLine)
{
    const char *block = "Short\nA much longer middle line\nMid";
    const float widest = MeasureTextEx(uiFont, "A much longer middle line", 16, 0).x;
    // Makes sure that the first line is the narrower one; otherwise measuring the first line alone
    // would pass as well.
    ASSERT_GT(widest, MeasureTextEx(uiFont, "Short", 16, 0).x);
    EXPECT_EQ(MeasureTextEx(uiFont, block, 16, 0).x, widest);

    // One call for the whole block: every line starts at the same x.
    const fake::DrawCall call = drawnAlone(block, 218, 16, RAYWHITE);
    EXPECT_FLOAT_EQ(call.from.x, (512 - widest) * 0.5f);

    // Three lines of 16 pixels, each following one 18 pixels below the one before.
    EXPECT_EQ(MeasureTextEx(uiFont, block, 16, 0).y, 16.0f + 2 * 18);
}

} // namespace
