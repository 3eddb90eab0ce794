// The text library's memory: every allocation is checked, and one that cannot be had ends the
// program as raylib's fatal log does, with one line naming what the memory was for and the exit
// status EXIT_FAILURE. (A font that cannot be read is no such failure: it gives no glyphs, and the
// shell takes the default font.)
#include <cstdlib>

#include <gtest/gtest.h>

#include "compat/raylib/fatal.h"
#include "raylib.h"
#include "shell/embedded_font.h"
#include "tests/support/named_cases.h"

namespace
{

int granted = 0; // allocations still given before the first that is refused

void *refusingWhenNoneLeft(std::size_t bytes)
{
    if (granted == 0) {
        return nullptr;
    }
    --granted;
    return std::malloc(bytes);
}

void refuseAfter(int allocations)
{
    granted = allocations;
    compat::setAllocator(refusingWhenNoneLeft);
}

GlyphInfo *loadEmbeddedFont(int &count)
{
    return LoadFontData(embeddedFontData, static_cast<int>(embeddedFontSize), 64, nullptr, 95, FONT_BITMAP, &count);
}

// Each call makes what it needs with all the memory it asks for, then the allocations after the
// first `allocations` of the call under test are refused.
void loadFont(int allocations)
{
    refuseAfter(allocations);
    int count = 0;
    loadEmbeddedFont(count);
}

void packAtlas(int allocations)
{
    int count = 0;
    const GlyphInfo *glyphs = loadEmbeddedFont(count);
    Rectangle *recs = nullptr;
    refuseAfter(allocations);
    GenImageFontAtlas(glyphs, &recs, count, 64, 4, 0);
}

void cutImage(int allocations)
{
    const Image image{std::calloc(64 * 64, 2), 64, 64, 1, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA};
    refuseAfter(allocations);
    ImageFromImage(image, Rectangle{8, 8, 16, 16});
}

struct RefusedMemory : testsupport::NamedCase {
    void (*call)(int allocations);
    int allocations;  // given before the one refused
    const char *line; // on the standard error, as a regular expression
};

class TextMemory : public testing::TestWithParam<RefusedMemory>
{
};

TEST_P(TextMemory, RefusedEndsTheProgramWithOneLineNamingWhatItWasFor)
{
    const RefusedMemory &c = GetParam();
    EXPECT_EXIT(c.call(c.allocations), testing::ExitedWithCode(EXIT_FAILURE), c.line);
}

// The font's first glyph is the space, whose image is blank; the second, '!', is rasterised into
// its image with work memory of the rasteriser's own.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMemory,
    testing::Values(
        RefusedMemory{"GlyphTable", loadFont, 0, "^FATAL: cannot allocate 3800 bytes for a font's glyphs\n$"},
        RefusedMemory{"BlankGlyph", loadFont, 1, "^FATAL: cannot allocate [0-9]+ bytes for a glyph's image\n$"},
        RefusedMemory{"DrawnGlyph", loadFont, 2, "^FATAL: cannot allocate [0-9]+ bytes for a glyph's image\n$"},
        RefusedMemory{"RasterisersWork", loadFont, 3,
                      "^FATAL: cannot allocate [0-9]+ bytes for the font rasteriser's work\n$"},
        RefusedMemory{"AtlasRectangles", packAtlas, 0,
                      "^FATAL: cannot allocate 1520 bytes for a font atlas's rectangles\n$"},
        RefusedMemory{"AtlasPixels", packAtlas, 1, "^FATAL: cannot allocate [0-9]+ bytes for a font atlas\n$"},
        RefusedMemory{"ImagePart", cutImage, 0, "^FATAL: cannot allocate 512 bytes for a part of an image\n$"}),
    testsupport::caseName<RefusedMemory>);

} // namespace
