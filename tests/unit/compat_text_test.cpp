// The window-free half of the raylib-compatible backend: font loading, the backend's default font,
// atlas packing, measuring, formatting and rectangle collision.
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "compat/raylib/text.h"
#include "raylib.h"
#include "shell/embedded_font.h"
#include "tests/support/named_cases.h"

namespace
{

// Loads the glyphs afresh for each test and owns them until TearDown. If loading fails, count is 0
// and the pointer null, so TearDown has nothing to release.
class EmbeddedFont : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A null list of code points asks for the default run of characters, which starts at the
        // space, code 32.
        glyphs =
            LoadFontData(embeddedFontData, static_cast<int>(embeddedFontSize), 64, nullptr, 95, FONT_BITMAP, &count);
        ASSERT_NE(glyphs, nullptr);
    }

    void TearDown() override
    {
        // The images go first, because the pointers to their pixels are stored in the array that
        // is freed after them.
        for (int i = 0; i < count; ++i) {
            UnloadImage(glyphs[i].image);
        }
        std::free(glyphs);
    }

    GlyphInfo *glyphs = nullptr;
    int count = 0;
};

TEST_F(EmbeddedFont, LoadsTheNinetyFivePrintableCharactersInOrder)
{
    ASSERT_EQ(count, 95);
    for (int i = 0; i < count; ++i) {
        // A glyph's index is its code minus 32, which the atlas test relies on to find 'A' at
        // index 33.
        EXPECT_EQ(glyphs[i].value, 32 + i);
        EXPECT_GT(glyphs[i].advanceX, 0) << static_cast<char>(32 + i);
    }
}

TEST_F(EmbeddedFont, BitmapGlyphsAreFullyOnOrFullyOff)
{
    std::set<int> values;
    for (int i = 0; i < count; ++i) {
        const Image &image = glyphs[i].image;
        const auto *pixels = static_cast<const unsigned char *>(image.data);
        for (int p = 0; p < image.width * image.height; ++p) {
            values.insert(pixels[p]);
        }
    }
    // Equality with both values also fails if the glyphs are entirely blank, not just when a grey
    // pixel turns up.
    EXPECT_EQ(values, (std::set<int>{0, 255}));
}

TEST_F(EmbeddedFont, AtlasHoldsEveryGlyphInsideItsPaddingWithoutOverlap)
{
    Rectangle *recs = nullptr;
    const int padding = 4;
    // The atlas call allocates recs as well as the image, so the test releases both at its end.
    Image atlas = GenImageFontAtlas(glyphs, &recs, count, 64, padding, 0);
    ASSERT_NE(recs, nullptr);
    ASSERT_EQ(atlas.format, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA);
    for (int i = 0; i < count; ++i) {
        const Rectangle &r = recs[i];
        EXPECT_EQ(r.width, static_cast<float>(glyphs[i].image.width));
        EXPECT_EQ(r.height, static_cast<float>(glyphs[i].image.height));
        EXPECT_GE(r.x, padding);
        EXPECT_GE(r.y, padding);
        EXPECT_LE(r.x + r.width + padding, static_cast<float>(atlas.width));
        EXPECT_LE(r.y + r.height + padding, static_cast<float>(atlas.height));
        for (int j = 0; j < i; ++j) {
            const Rectangle &o = recs[j];
            // Each glyph keeps its own 4 pixels of padding on every side, so two of them must be
            // at least 8 apart along one axis. After a glyph at x 4 that is 20 wide, the next in
            // the same row may start at 32.
            const bool apart = r.x + r.width + 2 * padding <= o.x || o.x + o.width + 2 * padding <= r.x ||
                               r.y + r.height + 2 * padding <= o.y || o.y + o.height + 2 * padding <= r.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j;
        }
    }
    // A glyph cut back out of the atlas is the glyph that went in: alpha carries the coverage.
    const int a = 'A' - 32;
    Image part = ImageFromImage(atlas, recs[a]);
    ASSERT_NE(part.data, nullptr);
    const auto *cut = static_cast<const unsigned char *>(part.data);
    const auto *original = static_cast<const unsigned char *>(glyphs[a].image.data);
    for (int p = 0; p < part.width * part.height; ++p) {
        // The atlas has two bytes a pixel, grey then alpha, so pixel p of the one-byte glyph is
        // matched by byte 2p + 1, while the grey byte at 2p is constantly 255.
        ASSERT_EQ(cut[p * 2 + 1], original[p]) << p;
        ASSERT_EQ(cut[p * 2], 255);
    }
    UnloadImage(part);
    UnloadImage(atlas);
    std::free(recs);
}

// The backend's default font, as GetFontDefault gives it once the window is open.
class DefaultFont : public testing::Test
{
  protected:
    void SetUp() override
    {
        atlas = compat::buildDefaultFont(font);
    }

    void TearDown() override
    {
        UnloadImage(atlas);
        compat::releaseFontMemory(font);
    }

    const GlyphInfo &glyph(char c) const
    {
        return font.glyphs[c - 32];
    }

    static bool on(const GlyphInfo &g, int x, int y)
    {
        return static_cast<const unsigned char *>(g.image.data)[y * g.image.width + x] != 0;
    }

    // The first and last rows of a glyph's cell with a pixel on.
    std::pair<int, int> litRows(char c) const
    {
        const GlyphInfo &g = glyph(c);
        int first = -1;
        int last = -1;
        for (int y = 0; y < g.image.height; ++y) {
            for (int x = 0; x < g.image.width; ++x) {
                if (on(g, x, y)) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
        }
        return {first, last};
    }

    Font font{};
    Image atlas{};
};

TEST_F(DefaultFont, HasADistinctGlyphForEveryPrintableCharacter)
{
    ASSERT_EQ(font.glyphCount, 95);
    EXPECT_EQ(font.baseSize, 10);
    std::set<std::string> pictures;
    for (int i = 0; i < font.glyphCount; ++i) {
        const GlyphInfo &g = font.glyphs[i];
        ASSERT_EQ(g.value, 32 + i);
        ASSERT_EQ(g.image.height, 10) << static_cast<char>(g.value);
        std::string picture = std::to_string(g.image.width) + ":";
        for (int p = 0; p < g.image.width * g.image.height; ++p) {
            const unsigned char value = static_cast<const unsigned char *>(g.image.data)[p];
            ASSERT_TRUE(value == 0 || value == 255) << "every pixel on or off";
            picture += value != 0 ? '#' : '.';
        }
        EXPECT_EQ(picture.find('#') == std::string::npos, g.value == ' ') << static_cast<char>(g.value);
        EXPECT_TRUE(pictures.insert(picture).second) << static_cast<char>(g.value) << " looks like another glyph";
    }
}

// A scaled copy of a glyph takes its box with the padding: the atlas holds each glyph's pixels in
// alpha at its rectangle, and nothing else inside the padding around it.
TEST_F(DefaultFont, AtlasHoldsEachGlyphInsideClearPadding)
{
    ASSERT_EQ(atlas.format, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA);
    ASSERT_GE(font.glyphPadding, 1);
    const auto *texels = static_cast<const unsigned char *>(atlas.data);
    for (int i = 0; i < font.glyphCount; ++i) {
        const GlyphInfo &g = font.glyphs[i];
        const Rectangle &r = font.recs[i];
        ASSERT_EQ(r.width, static_cast<float>(g.image.width));
        ASSERT_EQ(r.height, 10.0f);
        const int padding = font.glyphPadding;
        for (int y = -padding; y < g.image.height + padding; ++y) {
            for (int x = -padding; x < g.image.width + padding; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < g.image.width && y < g.image.height;
                const int texel = ((static_cast<int>(r.y) + y) * atlas.width + static_cast<int>(r.x) + x) * 2;
                ASSERT_EQ(texels[texel + 1] != 0, inside && on(g, x, y))
                    << static_cast<char>(g.value) << " at " << x << ", " << y;
            }
        }
    }
}

// Every glyph advances its width and a gap of one pixel at base size 10, a tenth of the size at any
// size, so that text drawn with no extra spacing (the counter, the shell's fallback) keeps its
// letters apart; the digits share one width, so that a changing number does not move what follows.
TEST_F(DefaultFont, EachGlyphAdvancesItsWidthAndAGapOfATenthOfTheSize)
{
    for (int i = 0; i < font.glyphCount; ++i) {
        const GlyphInfo &g = font.glyphs[i];
        EXPECT_GE(g.image.width, 1) << static_cast<char>(g.value);
        EXPECT_LE(g.image.width, 5) << static_cast<char>(g.value);
        EXPECT_EQ(compat::glyphAdvance(font, i), static_cast<float>(g.image.width + 1)) << static_cast<char>(g.value);
    }
    for (char digit = '0'; digit <= '9'; ++digit) {
        EXPECT_EQ(glyph(digit).image.width, glyph('0').image.width) << digit;
    }
    EXPECT_FLOAT_EQ(MeasureTextEx(font, "FF", 20, 0).x, 2.0f * (2 * glyph('F').image.width + 2));
}

struct BaselineCase : testsupport::NamedCase {
    const char *characters;
    int top; // the first row with a pixel on
    int bottom;
};

class DefaultFontBaseline : public DefaultFont, public testing::WithParamInterface<BaselineCase>
{
};

TEST_P(DefaultFontBaseline, GlyphsStandOnOneBaseline)
{
    const BaselineCase &c = GetParam();
    for (const char *ch = c.characters; *ch != '\0'; ++ch) {
        EXPECT_EQ(litRows(*ch), std::make_pair(c.top, c.bottom)) << *ch;
    }
}

// Capitals and digits stand on rows 1 to 7 of the 10-pixel cell, small letters' bodies on rows 3 to
// 7; ascenders rise to row 1 and descenders reach row 9.
INSTANTIATE_TEST_SUITE_P(
    Rows, DefaultFontBaseline,
    testing::Values(BaselineCase{"CapitalsAndDigits", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1, 7},
                    BaselineCase{"SmallLetters", "acemnorsuvwxz", 3, 7}, BaselineCase{"Ascenders", "bdfhikl", 1, 7},
                    BaselineCase{"Descenders", "gpqy", 3, 9}, BaselineCase{"AscenderAndDescender", "j", 1, 9}),
    testsupport::caseName<BaselineCase>);

TEST(CompatFonts, CorruptFontDataGivesNoGlyphs)
{
    const unsigned char junk[64] = {1, 2, 3, 4};
    // Starting at -1 proves that the loader itself writes the 0, even when it returns null.
    int count = -1;
    EXPECT_EQ(LoadFontData(junk, sizeof junk, 64, nullptr, 95, FONT_BITMAP, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(LoadFontData(nullptr, 0, 64, nullptr, 95, FONT_BITMAP, &count), nullptr);
}

// A font whose glyph i advances i + 1 pixels at base size 10, enough to check the arithmetic.
Font steppedFont()
{
    // The returned Font only points at these arrays, so they must outlive the call; static storage
    // does that, and each call writes the same values again.
    static GlyphInfo glyphs[95];
    static Rectangle recs[95];
    for (int i = 0; i < 95; ++i) {
        glyphs[i] = GlyphInfo{32 + i, 0, 0, i + 1, Image{}};
        recs[i] = Rectangle{0, 0, static_cast<float>(i + 1), 10};
    }
    Font font{};
    font.baseSize = 10;
    font.glyphCount = 95;
    font.glyphs = glyphs;
    font.recs = recs;
    return font;
}

struct MeasureCase {
    const char *text;
    float fontSize;
    float spacing;
    Vector2 expected;
};

// GoogleTest picks this overload up by argument type when it prints a parameter; the detour
// through PrintToString shows a line break in the text as an escape.
void PrintTo(const MeasureCase &c, std::ostream *out)
{
    *out << testing::PrintToString(std::string(c.text)) << " at size " << c.fontSize << ", spacing " << c.spacing;
}

class MeasureText : public testing::TestWithParam<MeasureCase>
{
};

TEST_P(MeasureText, ScalesAdvancesAndStacksLines)
{
    const MeasureCase &c = GetParam();
    // Advances scale by fontSize / 10, and spacing is added between characters, not after the
    // last: "!\"#" is 9 * 2 = 18 wide at size 20, and 9 + 2 = 11 at size 10 with spacing 1. The 2
    // pixels between lines do not scale, so three lines at size 16 are 3 * 16 + 2 * 2 = 52 high.
    const Vector2 size = MeasureTextEx(steppedFont(), c.text, c.fontSize, c.spacing);
    EXPECT_FLOAT_EQ(size.x, c.expected.x) << c.text;
    EXPECT_FLOAT_EQ(size.y, c.expected.y) << c.text;
}

// '!' advances 2, '"' 3, '#' 4; the space 1.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureText,
                         testing::Values(MeasureCase{"", 16, 0, {0, 0}}, MeasureCase{"!", 10, 0, {2, 10}},
                                         MeasureCase{"!\"#", 20, 0, {18, 20}}, MeasureCase{"!\"#", 10, 1, {11, 10}},
                                         MeasureCase{"! ", 10, 0, {3, 10}},          // a trailing space counts
                                         MeasureCase{"#\n!!!", 10, 0, {6, 22}},      // widest line, lines 10 + 2 apart
                                         MeasureCase{"!\n#\n\"", 16, 0, {6.4f, 52}}, // three lines at size 16
                                         MeasureCase{"\x7f", 10, 0, {32, 10}})); // unknown characters measure as '?'

// A returned pointer keeps its text only until the fourth call after it. Here the fifth call
// overwrites what first points to, while second is still intact.
TEST(CompatText, TextFormatRotatesThroughFourBuffers)
{
    const char *first = TextFormat("%i", 1);
    const char *second = TextFormat("%s", "two");
    const char *third = TextFormat("%.1f", 3.25);
    const char *fourth = TextFormat("Time: %.1f   Points: %i ", 9.87, 0);
    EXPECT_STREQ(first, "1");
    EXPECT_STREQ(second, "two");
    // 3.25 is exact in binary, so this is a true tie, and it rounds to the even digit: 3.2, not
    // 3.3.
    EXPECT_STREQ(third, "3.2");
    EXPECT_STREQ(fourth, "Time: 9.9   Points: 0 ");
    const char *fifth = TextFormat("five");
    EXPECT_EQ(fifth, first); // the oldest buffer is reused
    EXPECT_STREQ(second, "two");
}

TEST(CompatText, TextFormatCutsAtItsBufferSize)
{
    const std::string long_text(2000, 'x');
    const char *result = TextFormat("%s", long_text.c_str());
    // The 1024-byte buffer keeps one byte for the terminating zero, leaving 1023 characters.
    EXPECT_EQ(std::strlen(result), 1023u);
}

struct CollisionCase {
    Rectangle other;
    bool collides;
};

void PrintTo(const CollisionCase &c, std::ostream *out)
{
    *out << "(" << c.other.x << ", " << c.other.y << ", " << c.other.width << ", " << c.other.height << ")";
}

class CollisionWithUnitSquare : public testing::TestWithParam<CollisionCase>
{
};

TEST_P(CollisionWithUnitSquare, NeedsAPositiveOverlap)
{
    const Rectangle square{0, 0, 10, 10};
    // Both argument orders are checked, so the answer cannot depend on which rectangle comes
    // first.
    EXPECT_EQ(CheckCollisionRecs(square, GetParam().other), GetParam().collides);
    EXPECT_EQ(CheckCollisionRecs(GetParam().other, square), GetParam().collides);
}

// In the cases that must not collide, the overlap is exactly zero along at least one axis, as with
// -5 to 0 against 0 to 10; at 9.99 about a hundredth of a pixel is enough.
INSTANTIATE_TEST_SUITE_P(Cases, CollisionWithUnitSquare,
                         testing::Values(CollisionCase{{5, 5, 10, 10}, true},     // corner overlap
                                         CollisionCase{{10, 0, 5, 5}, false},     // shares the right edge
                                         CollisionCase{{0, 10, 5, 5}, false},     // shares the bottom edge
                                         CollisionCase{{-5, -5, 5, 5}, false},    // touches a corner
                                         CollisionCase{{9.99f, 0, 5, 5}, true},   // a hair inside
                                         CollisionCase{{2, 2, 1, 1}, true},       // inside
                                         CollisionCase{{-1, -1, 12, 12}, true})); // around

} // namespace
