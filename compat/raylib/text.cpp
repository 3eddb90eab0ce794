// Font loading, atlas packing, text measuring and formatting: the parts of the text module that
// need no window, shared by the backend's text drawing and the unit tests' stand-in.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compat/raylib/fatal.h"
#include "compat/raylib/text.h"
#include "raylib.h"

// The rasteriser's own memory is checked as the rest is: it would otherwise leave a glyph's image
// unwritten when it has none. Its C casts of what these give are its own, though the compiler finds
// them in these macros.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// The comma expression discards the unused user argument and still yields the pointer that the
// rasteriser expects. Both macros must be defined before the include below, since the header
// supplies its own when it finds none.
#define STBTT_malloc(bytes, user) ((void)(user), compat::allocate(bytes, "the font rasteriser's work"))
#define STBTT_free(memory, user) ((void)(user), std::free(memory))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace
{
constexpr int DefaultGlyphCount = 95; // with no codepoint list: 32 (space) to 126 (tilde)
constexpr int FirstDefaultCodepoint = 32;
constexpr unsigned char BitmapThreshold = 128; // FONT_BITMAP: a pixel is either fully on or off

constexpr int TextFormatBuffers = 4;
// This includes the terminator, so a result holds at most 1023 characters.
constexpr int TextFormatBufferSize = 1024;

} // namespace

namespace compat
{

// Returns an index in every case: the codepoint's own glyph, else a '?' glyph, else 0. With no
// glyphs at all it still returns 0, which is no valid index, so MeasureTextEx checks glyphCount
// first.
int glyphIndex(const Font &font, int codepoint)
{
    // Fast path for fonts laid out from the space upwards: 'A' is 65, so it is tried at index 33.
    // The stored value is compared as well, because a font loaded from a codepoint list may hold
    // another glyph there.
    const int direct = codepoint - FirstDefaultCodepoint;
    if (direct >= 0 && direct < font.glyphCount && font.glyphs[direct].value == codepoint) {
        return direct;
    }
    int fallback = 0;
    for (int i = 0; i < font.glyphCount; ++i) {
        if (font.glyphs[i].value == codepoint) {
            return i;
        }
        if (font.glyphs[i].value == '?') {
            fallback = i;
        }
    }
    return fallback;
}

// The result is in pixels at the font's base size, and callers scale it. The index is not checked
// here, so it must be one that glyphIndex gave for a font that has glyphs.
float glyphAdvance(const Font &font, int index)
{
    const GlyphInfo &glyph = font.glyphs[index];
    if (glyph.advanceX != 0) {
        return static_cast<float>(glyph.advanceX);
    }
    // An advance of zero means none was recorded, so the right edge of the glyph's box stands in:
    // a box 7 wide at offset 1 advances by 8.
    return font.recs[index].width + static_cast<float>(glyph.offsetX);
}

// Frees the CPU side of a font. The images go first, because their pointers live in the glyph
// array. Clearing the fields afterwards makes a second call on the same font harmless.
void releaseFontMemory(Font &font)
{
    if (font.glyphs != nullptr) {
        for (int i = 0; i < font.glyphCount; ++i) {
            UnloadImage(font.glyphs[i].image);
        }
    }
    std::free(font.glyphs);
    std::free(font.recs);
    font.glyphs = nullptr;
    font.recs = nullptr;
    font.glyphCount = 0;
}

// Any format not named here counts as four bytes. ImageFromImage sizes its buffer and its row
// offsets by this, so a format of another size needs a case of its own first.
int bytesPerPixel(int format)
{
    switch (format) {
    case PIXELFORMAT_UNCOMPRESSED_GRAYSCALE:
        return 1;
    case PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        return 2;
    default:
        return 4;
    }
}

} // namespace compat

// On failure the result is null and the count, if asked for, is 0. On success the caller owns the
// array and each glyph's image. The font data is read only during the call and nothing returned
// points into it.
GlyphInfo *LoadFontData(const unsigned char *fileData, int dataSize, int fontSize, const int *codepoints,
                        int codepointCount, int type, int *glyphCount)
{
    if (glyphCount != nullptr) {
        *glyphCount = 0;
    }
    if (fileData == nullptr || dataSize <= 0 || fontSize <= 0) {
        return nullptr;
    }
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(fileData, 0);
    // The offset is negative when the data is not a font the library recognises.
    if (offset < 0 || !stbtt_InitFont(&info, fileData, offset)) {
        return nullptr;
    }
    const int count = codepointCount > 0 ? codepointCount : DefaultGlyphCount;
    // The scale maps the font's full height, from ascent to descent, to fontSize pixels. Every
    // metric read below is in font units and must be multiplied by it.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(fontSize));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);

    // Zeroed memory matters: blank glyphs never have their offsets set below and rely on them
    // being 0.
    auto *glyphs = static_cast<GlyphInfo *>(
        compat::allocateZeroed(static_cast<std::size_t>(count), sizeof(GlyphInfo), "a font's glyphs"));
    for (int i = 0; i < count; ++i) {
        GlyphInfo &glyph = glyphs[i];
        glyph.value = codepoints != nullptr ? codepoints[i] : FirstDefaultCodepoint + i;
        int advance = 0;
        int leftBearing = 0;
        stbtt_GetCodepointHMetrics(&info, glyph.value, &advance, &leftBearing);
        glyph.advanceX = static_cast<int>(static_cast<float>(advance) * scale);

        // The glyph is rasterised straight into its image, which the rasteriser fills whole: no
        // buffer of the rasteriser's own to copy from, and none zero-filled first.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        // The box is relative to the baseline with y pointing down, so top is usually negative.
        stbtt_GetCodepointBitmapBox(&info, glyph.value, scale, scale, &left, &top, &right, &bottom);
        int width = right - left;
        int height = bottom - top;
        if (width <= 0 || height <= 0) {
            // Blank glyphs (the space) still get a clear box so that every glyph has an image.
            width = std::max(glyph.advanceX, 1);
            height = fontSize;
            glyph.image.data = compat::allocateZeroed(
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1, "a glyph's image");
        } else {
            const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            auto *pixels = static_cast<unsigned char *>(compat::allocate(size, "a glyph's image"));
            // The second width is the stride: rows are packed without gaps, as GenImageFontAtlas
            // expects when it reads them.
            stbtt_MakeCodepointBitmap(&info, pixels, width, height, width, scale, scale, glyph.value);
            if (type == FONT_BITMAP) {
                for (std::size_t p = 0; p < size; ++p) {
                    pixels[p] = pixels[p] >= BitmapThreshold ? 255 : 0;
                }
            }
            glyph.image.data = pixels;
            glyph.offsetX = left;
            // Offsets are measured from the top of the line, not from the baseline.
            glyph.offsetY = top + static_cast<int>(static_cast<float>(ascent) * scale);
        }
        glyph.image.width = width;
        glyph.image.height = height;
        glyph.image.mipmaps = 1;
        glyph.image.format = PIXELFORMAT_UNCOMPRESSED_GRAYSCALE;
    }
    if (glyphCount != nullptr) {
        *glyphCount = count;
    }
    return glyphs;
}

// Places the glyphs in rows, left to right, then copies them in. The caller owns both the returned
// image and the rectangles, which match the glyphs index by index. If there is nothing to pack,
// the image is empty and *glyphRecs is left untouched.
Image GenImageFontAtlas(const GlyphInfo *glyphs, Rectangle **glyphRecs, int glyphCount, int fontSize, int padding,
                        int /*packMethod: rows are the only packing here*/)
{
    Image atlas{};
    if (glyphs == nullptr || glyphCount <= 0 || glyphRecs == nullptr) {
        return atlas;
    }
    // Width: the smallest power of two whose square holds every padded glyph box.
    long area = 0;
    for (int i = 0; i < glyphCount; ++i) {
        area += static_cast<long>(glyphs[i].image.width + 2 * padding) * (fontSize + 2 * padding);
    }
    // The search starts at 64, so no atlas is narrower. 95 glyphs 10 wide at font size 20 with
    // padding 4 need 95 * 18 * 28 = 47880 pixels: 128 squared is too small, so the width becomes
    // 256.
    int width = 64;
    while (static_cast<long>(width) * width < area) {
        width *= 2;
    }

    auto *recs = static_cast<Rectangle *>(
        compat::allocateZeroed(static_cast<std::size_t>(glyphCount), sizeof(Rectangle), "a font atlas's rectangles"));
    int x = padding;
    int y = padding;
    int rowHeight = 0;
    for (int i = 0; i < glyphCount; ++i) {
        const Image &image = glyphs[i].image;
        // The right-hand padding must fit too. At width 256 with padding 4, glyphs 10 wide start
        // at 4, 22, 40 and so on up to 238, which makes 14 to a row.
        if (x + image.width + padding > width) {
            x = padding;
            // The finished row's tallest glyph sets the step down, so rowHeight may be reset only
            // after this. The padding counts twice, once below the old row and once above the new.
            y += rowHeight + 2 * padding;
            rowHeight = 0;
        }
        recs[i] = Rectangle{static_cast<float>(x), static_cast<float>(y), static_cast<float>(image.width),
                            static_cast<float>(image.height)};
        x += image.width + 2 * padding;
        rowHeight = std::max(rowHeight, image.height);
    }
    // The height follows from the rows actually filled, so the atlas need not be square. It is
    // known only now, which is why pixels are copied in a second pass.
    const int height = y + rowHeight + padding;

    // Two bytes per pixel, grey then alpha. Zeroing leaves the padding fully transparent.
    auto *pixels = static_cast<unsigned char *>(
        compat::allocateZeroed(static_cast<std::size_t>(width * height) * 2, 1, "a font atlas"));
    for (int i = 0; i < glyphCount; ++i) {
        const Image &image = glyphs[i].image;
        const auto *source = static_cast<const unsigned char *>(image.data);
        for (int row = 0; row < image.height; ++row) {
            for (int col = 0; col < image.width; ++col) {
                // For a glyph at (22, 4) in an atlas 256 wide, the first pixel lies at byte (4 *
                // 256 + 22) * 2 = 2092.
                const int target =
                    ((static_cast<int>(recs[i].y) + row) * width + static_cast<int>(recs[i].x) + col) * 2;
                pixels[target] = 255; // white, so that the drawing tint gives the colour
                pixels[target + 1] = source[row * image.width + col];
            }
        }
    }
    *glyphRecs = recs;
    atlas.data = pixels;
    atlas.width = width;
    atlas.height = height;
    atlas.mipmaps = 1;
    atlas.format = PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA;
    return atlas;
}

// Returns a copy that the caller must unload separately; the source is unchanged. Fractions in the
// rectangle are cut off, and one that reaches outside the image gives an empty image instead of
// being clipped.
Image ImageFromImage(Image image, Rectangle rec)
{
    Image part{};
    const int x0 = static_cast<int>(rec.x);
    const int y0 = static_cast<int>(rec.y);
    const int width = static_cast<int>(rec.width);
    const int height = static_cast<int>(rec.height);
    if (image.data == nullptr || width <= 0 || height <= 0 || x0 < 0 || y0 < 0 || x0 + width > image.width ||
        y0 + height > image.height) {
        return part;
    }
    const int bpp = compat::bytesPerPixel(image.format);
    auto *pixels = static_cast<unsigned char *>(compat::allocate(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(bpp),
        "a part of an image"));
    const auto *source = static_cast<const unsigned char *>(image.data);
    // Rows are copied one at a time because the strides differ: the copy's rows are width pixels
    // long, the source's image.width.
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(row * width * bpp),
                    source + static_cast<std::ptrdiff_t>(((y0 + row) * image.width + x0) * bpp),
                    static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp));
    }
    part.data = pixels;
    part.width = width;
    part.height = height;
    part.mipmaps = 1;
    part.format = image.format;
    return part;
}

// The image is passed by value, so the caller's own data pointer is not cleared and must not be
// used again. An empty image is fine, as freeing null does nothing.
void UnloadImage(Image image)
{
    std::free(image.data);
}

Vector2 MeasureTextEx(Font font, const char *text, float fontSize, float spacing)
{
    if (text == nullptr || text[0] == '\0' || font.glyphCount == 0) {
        return Vector2{0, 0};
    }
    // Advances are summed at the base size and scaled once at the end; spacing is added unscaled.
    const float scale = fontSize / static_cast<float>(font.baseSize);
    float lineWidth = 0;
    float widest = 0;
    int lineChars = 0;
    int mostChars = 0;
    int lines = 1;
    // Each line's totals are folded into the maxima at its newline, and the last line's after the
    // loop. A trailing newline therefore still adds a line to the height.
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            widest = std::max(widest, lineWidth);
            mostChars = std::max(mostChars, lineChars);
            lineWidth = 0;
            lineChars = 0;
            ++lines;
            continue;
        }
        // The cast keeps bytes above 127 from turning into negative codepoints where char is
        // signed.
        lineWidth += compat::glyphAdvance(font, compat::glyphIndex(font, static_cast<unsigned char>(*c)));
        ++lineChars;
    }
    widest = std::max(widest, lineWidth);
    mostChars = std::max(mostChars, lineChars);
    // Spacing lies between characters, hence one fewer. For "ab\nabc" with advances of 10, base
    // size 20, font size 40 and spacing 2, the width is 30 * 2 + 2 * 2 = 64. The widest line and
    // the one with most characters are tracked apart and may differ.
    const float spaces = mostChars > 0 ? static_cast<float>(mostChars - 1) * spacing : 0;
    return Vector2{widest * scale + spaces,
                   fontSize + static_cast<float>(lines - 1) * (fontSize + compat::TextLineSpacing)};
}

const char *TextFormat(const char *text, ...)
{
    // Rotating buffers: a result stays valid until four more calls have been made.
    static char buffers[TextFormatBuffers][TextFormatBufferSize];
    static int next = 0;
    char *buffer = buffers[next];
    next = (next + 1) % TextFormatBuffers;
    va_list args;
    va_start(args, text);
    // Longer output is cut to fit and still terminated.
    std::vsnprintf(buffer, TextFormatBufferSize, text, args);
    va_end(args);
    return buffer;
}

// With x from 0 to 10 against x from 10 to 20, the test 10 > 10 fails, so they do not collide. A
// rectangle of zero size strictly inside another does.
bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2)
{
    // Strict: rectangles that only share an edge do not collide.
    return rec1.x < rec2.x + rec2.width && rec1.x + rec1.width > rec2.x && rec1.y < rec2.y + rec2.height &&
           rec1.y + rec1.height > rec2.y;
}
