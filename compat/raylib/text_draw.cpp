// Drawing text: glyphs copied from a font's atlas into the open render target, the backend's
// built-in font, and the frame-rate counter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "compat/raylib/backend.h"
#include "compat/raylib/fatal.h"
#include "compat/raylib/text.h"

#include <stb_easy_font.h>

namespace
{
Font defaultFont{}; // made when the window opens, released when it closes
} // namespace

namespace compat
{

// The built-in font, from the quads of stb_easy_font: 12 px high, every pixel on or off. Each
// glyph is drawn straight into a cell of its own in the atlas, white where it is on and clear
// elsewhere, so that the drawing tint gives the colour.
void loadDefaultFont()
{
    constexpr int First = 32;
    constexpr int Count = 95;
    constexpr int Height = 12;
    constexpr int Padding = 1;
    constexpr int Columns = 16;
    constexpr int Rows = (Count + Columns - 1) / Columns;
    constexpr int CellHeight = Height + 2 * Padding;

    std::array<int, Count> widths{};
    int cellWidth = 0;
    for (int i = 0; i < Count; ++i) {
        char text[2] = {static_cast<char>(First + i), '\0'};
        widths[static_cast<std::size_t>(i)] = std::max(1, stb_easy_font_width(text));
        cellWidth = std::max(cellWidth, widths[static_cast<std::size_t>(i)] + 2 * Padding);
    }
    const int atlasWidth = Columns * cellWidth;
    const int atlasHeight = Rows * CellHeight;
    auto *pixels = static_cast<unsigned char *>(
        allocateZeroed(static_cast<std::size_t>(atlasWidth) * atlasHeight, 2, "the built-in font's atlas"));

    Font font{};
    font.baseSize = Height;
    font.glyphCount = Count;
    font.glyphPadding = Padding;
    font.glyphs = static_cast<GlyphInfo *>(allocateZeroed(Count, sizeof(GlyphInfo), "the built-in font's glyphs"));
    font.recs = static_cast<Rectangle *>(allocateZeroed(Count, sizeof(Rectangle), "the built-in font's rectangles"));
    static std::array<char, 4000> quads;
    for (int i = 0; i < Count; ++i) {
        const int width = widths[static_cast<std::size_t>(i)];
        const int left = (i % Columns) * cellWidth + Padding;
        const int top = (i / Columns) * CellHeight + Padding;
        char text[2] = {static_cast<char>(First + i), '\0'};
        const int quadCount = stb_easy_font_print(0, 0, text, nullptr, quads.data(), static_cast<int>(quads.size()));
        for (int q = 0; q < quadCount; ++q) {
            // Each vertex is x, y, z (floats) and a colour: 16 bytes; corners 0 and 2 span the quad.
            float corner0[2];
            float corner2[2];
            std::memcpy(corner0, quads.data() + static_cast<std::ptrdiff_t>(q * 64), sizeof corner0);
            std::memcpy(corner2, quads.data() + static_cast<std::ptrdiff_t>(q * 64 + 32), sizeof corner2);
            for (int y = std::max(static_cast<int>(corner0[1]), 0); y < static_cast<int>(corner2[1]) && y < Height;
                 ++y) {
                for (int x = std::max(static_cast<int>(corner0[0]), 0); x < static_cast<int>(corner2[0]) && x < width;
                     ++x) {
                    unsigned char *texel = pixels + (static_cast<std::ptrdiff_t>(top + y) * atlasWidth + left + x) * 2;
                    texel[0] = 255;
                    texel[1] = 255;
                }
            }
        }
        font.glyphs[i].value = First + i;
        font.glyphs[i].advanceX = width;
        font.recs[i] = Rectangle{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width), Height};
    }
    font.texture = LoadTextureFromImage(Image{pixels, atlasWidth, atlasHeight, 1, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA});
    std::free(pixels);
    defaultFont = font;
}

void unloadDefaultFont()
{
    releaseTexture(defaultFont.texture.id);
    releaseFontMemory(defaultFont);
    defaultFont = Font{};
}

} // namespace compat

Font GetFontDefault(void)
{
    return defaultFont;
}

void UnloadFont(Font font)
{
    if (font.texture.id == defaultFont.texture.id) {
        return; // the built-in font belongs to the window and goes with it
    }
    compat::releaseTexture(font.texture.id);
    compat::releaseFontMemory(font);
}

void DrawTextEx(Font font, const char *text, Vector2 position, float fontSize, float spacing, Color tint)
{
    if (text == nullptr || font.glyphs == nullptr || font.recs == nullptr || !compat::drawingToTexture()) {
        return;
    }
    const float scale = fontSize / static_cast<float>(font.baseSize);
    const int padding = font.glyphPadding;
    float x = 0;
    float y = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            x = 0;
            y += fontSize + compat::TextLineSpacing;
            continue;
        }
        const int index = compat::glyphIndex(font, static_cast<unsigned char>(*c));
        if (*c != ' ' && *c != '\t') {
            // The glyph's box with its padding, so that the copy scales whole texels.
            const Rectangle &rec = font.recs[index];
            const GlyphInfo &glyph = font.glyphs[index];
            compat::DrawCommand command{};
            command.op = compat::DrawOp::Blit;
            command.color = tint;
            command.texture = font.texture.id;
            command.sx = static_cast<std::int32_t>(rec.x) - padding;
            command.sy = static_cast<std::int32_t>(rec.y) - padding;
            command.sw = static_cast<std::int32_t>(rec.width) + 2 * padding;
            command.sh = static_cast<std::int32_t>(rec.height) + 2 * padding;
            command.x = position.x + x + static_cast<float>(glyph.offsetX - padding) * scale;
            command.y = position.y + y + static_cast<float>(glyph.offsetY - padding) * scale;
            command.w = static_cast<float>(command.sw) * scale;
            command.h = static_cast<float>(command.sh) * scale;
            compat::record(command);
        }
        x += compat::glyphAdvance(font, index) * scale + spacing;
    }
}

void DrawFPS(int posX, int posY)
{
    const int fps = compat::averageFps();
    Color color = LIME;
    if (fps < 15) {
        color = RED;
    } else if (fps < 30) {
        color = Color{255, 161, 0, 255};
    }
    DrawTextEx(defaultFont, TextFormat("%2i FPS", fps), Vector2{static_cast<float>(posX), static_cast<float>(posY)}, 20,
               2, color);
}
